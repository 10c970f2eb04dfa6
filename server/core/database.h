#pragma once
// The server's one SQLite file, shared by every module. Each module owns its own tables and
// brings them up to date through numbered migration steps (see module.h); the file records
// how far each module got, so an older database is upgraded step by step at start.
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/core/statement.h"

namespace server {

class Database {
  public:
    // Creates the file readable by its owner only, and narrows an existing one to that.
    // Empty pointer and `error` set when the file cannot be opened or set up.
    static std::unique_ptr<Database> Open(const std::string& path, std::string& error);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // One connection for all request threads: hold this around every use of it, so no two
    // requests interleave half-done writes.
    [[nodiscard]] std::unique_lock<std::mutex> Lock() { return std::unique_lock(mutex_); }

    // A cached statement for `sql`, which must outlive the database (a literal or a static).
    Statement Prepare(const char* sql);
    bool Exec(const char* sql);
    std::string LastError() const;
    int64_t LastInsertId() const;

    // True when the file was empty or missing when opened.
    bool Fresh() const { return fresh_; }

    // The number of migration steps of `module` the file has seen; 0 for none.
    int64_t SchemaVersion(std::string_view module);
    bool SetSchemaVersion(std::string_view module, int64_t version);

  private:
    explicit Database(sqlite3* db) : db_(db) {}

    sqlite3* db_;
    bool fresh_ = false;
    std::mutex mutex_;
    std::unordered_map<const char*, sqlite3_stmt*> statements_;
};

// Rolls back unless committed, so an early return never leaves half a change behind. Takes
// the write lock of the file at once (BEGIN IMMEDIATE).
class Transaction {
  public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool Ok() const { return ok_; }
    bool Commit();

  private:
    Database& db_;
    bool ok_ = false;
    bool committed_ = false;
};

}  // namespace server
