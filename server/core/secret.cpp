/*
 * Loads the server's key from a file, creating it on first use, and derives keyed hashes from it.
 * Load is the way in: it returns an object only once it holds a key. MatchDatabase then ties a
 * database to that key by storing a hash made with it, so a later start with another key is
 * refused.
 */
#include "server/core/secret.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "server/core/database.h"
#include "server/core/digest.h"

namespace server {
namespace {

constexpr size_t kKeyBytes = 32;
constexpr size_t kShortestKeyHex = 32;

// Load ends the file with a newline, which must not become part of the key when it is read back.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

}  // namespace

std::unique_ptr<ServerSecret> ServerSecret::Load(const std::string& path, std::string& error) {
    // O_EXCL makes the call succeed only if it creates the file, so an existing key is never
    // overwritten; EEXIST leads to the reading path below.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        const std::string key = RandomHex(kKeyBytes);
        const std::string line = key + "\n";
        // A short write counts as a failure, as does an empty key.
        const bool written = !key.empty() && ::write(fd, line.data(), line.size()) ==
                                                 static_cast<ssize_t>(line.size());
        ::close(fd);
        if (!written) {
            ::unlink(path.c_str());
            error = "cannot write a new key to " + path;
            return nullptr;
        }
        return std::unique_ptr<ServerSecret>(new ServerSecret(key));
    }
    if (errno != EEXIST) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    struct stat info {};
    // Mode 0644 has bits for group and others; masked with 0700 it becomes 0600.
    if (::stat(path.c_str(), &info) == 0 && (info.st_mode & 0077) != 0) {
        ::chmod(path.c_str(), info.st_mode & 0700);
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string key = Trimmed(text.str());
    if (!in || key.size() < kShortestKeyHex) {
        error = "the key in " + path + " is missing or shorter than 32 characters";
        return nullptr;
    }
    return std::unique_ptr<ServerSecret>(new ServerSecret(std::move(key)));
}

std::string ServerSecret::KeyedHash(std::string_view purpose, std::string_view value) const {
    std::string message(purpose);
    // The NUL keeps the parts apart: without it, purpose "ab" with value "c" would hash like "a"
    // with "bc". A purpose must therefore contain no NUL itself.
    message.push_back('\0');
    message.append(value);
    return HmacSha256Hex(key_, message);
}

bool ServerSecret::MatchDatabase(Database& db, const std::string& path, std::string& error) const {
    // Held until return, so the read and the insert below happen under one lock.
    auto lock = db.Lock();
    const std::string check = KeyedHash("check", "");
    if (!db.Exec("CREATE TABLE IF NOT EXISTS server_key (check_value TEXT NOT NULL)")) {
        error = db.LastError();
        return false;
    }
    Statement read = db.Prepare("SELECT check_value FROM server_key LIMIT 1");
    const int rc = read.Step();
    if (rc == SQLITE_ROW) {
        if (read.TextAt(0) != check) {
            error = "the key in " + path + " is not the one this database was written with";
            return false;
        }
        return true;
    }
    // SQLITE_DONE means the table is empty, as on first use, and the check value is stored; other
    // codes are errors.
    if (rc != SQLITE_DONE) {
        error = db.LastError();
        return false;
    }
    Statement write = db.Prepare("INSERT INTO server_key (check_value) VALUES (?1)");
    if (!write.Bind(1, check).Run()) {
        error = db.LastError();
        return false;
    }
    return true;
}

}  // namespace server
