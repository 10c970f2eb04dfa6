#include "server/core/database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace server {
namespace {

// The file holds private data and hashes of secrets: nobody but its owner reads it. SQLite
// gives its -wal and -shm files the mode of the database file.
bool CreateOwnerOnly(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot create the file";
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && (info.st_mode & 0077) != 0) {
        ::fchmod(fd, info.st_mode & 0700);
    }
    ::close(fd);
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string side = path + suffix;
        if (::stat(side.c_str(), &info) == 0 && (info.st_mode & 0077) != 0) {
            ::chmod(side.c_str(), info.st_mode & 0700);
        }
    }
    return true;
}

}  // namespace

std::unique_ptr<Database> Database::Open(const std::string& path, std::string& error) {
    struct stat before {};
    const bool fresh = ::stat(path.c_str(), &before) != 0 || before.st_size == 0;
    if (!CreateOwnerOnly(path, error)) {
        return nullptr;
    }
    sqlite3* handle = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &handle, flags, nullptr) != SQLITE_OK) {
        error = handle != nullptr ? sqlite3_errmsg(handle) : "out of memory";
        sqlite3_close(handle);
        return nullptr;
    }
    std::unique_ptr<Database> db(new Database(handle));
    db->fresh_ = fresh;
    // WAL keeps readers of other processes (a backup, a second server) off our writers; the
    // busy timeout covers them, our own threads are serialised by the lock. Deleted rows are
    // overwritten, so a hash of a secret that was replaced does not linger in free pages.
    sqlite3_busy_timeout(handle, 5000);
    if (!db->Exec("PRAGMA journal_mode=WAL") || !db->Exec("PRAGMA synchronous=NORMAL") ||
        !db->Exec("PRAGMA foreign_keys=ON") || !db->Exec("PRAGMA secure_delete=ON") ||
        !db->Exec("CREATE TABLE IF NOT EXISTS module_versions (module TEXT PRIMARY KEY, "
                  "version INTEGER NOT NULL)")) {
        error = db->LastError();
        return nullptr;
    }
    return db;
}

Database::~Database() {
    for (auto& [sql, stmt] : statements_) {
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db_);
}

bool Database::Exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string Database::LastError() const {
    return sqlite3_errmsg(db_);
}

int64_t Database::LastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

Statement Database::Prepare(const char* sql) {
    auto found = statements_.find(sql);
    if (found != statements_.end()) {
        return Statement(found->second);
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        return Statement(nullptr);
    }
    statements_.emplace(sql, stmt);
    return Statement(stmt);
}

int64_t Database::SchemaVersion(std::string_view module) {
    Statement read = Prepare("SELECT version FROM module_versions WHERE module = ?1");
    read.Bind(1, module);
    return read.Step() == SQLITE_ROW ? read.Int64At(0) : 0;
}

bool Database::SetSchemaVersion(std::string_view module, int64_t version) {
    Statement record = Prepare(
        "INSERT INTO module_versions (module, version) VALUES (?1, ?2) "
        "ON CONFLICT (module) DO UPDATE SET version = excluded.version");
    return record.Bind(1, module).Bind(2, version).Run();
}

Transaction::Transaction(Database& db) : db_(db) {
    ok_ = db_.Exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (ok_ && !committed_) {
        db_.Exec("ROLLBACK");
    }
}

bool Transaction::Commit() {
    committed_ = db_.Exec("COMMIT");
    return committed_;
}

}  // namespace server
