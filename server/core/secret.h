#pragma once
// The server's own key, kept in a file of its own beside the database (never inside it), so
// a copy of the database alone does not let anyone test guesses against what it hashes.
#include <memory>
#include <string>
#include <string_view>

namespace server {

class Database;

class ServerSecret {
  public:
    // Reads the key from `path`, or creates the file with a fresh random key, readable by its
    // owner only. Empty pointer and `error` set when neither works.
    static std::unique_ptr<ServerSecret> Load(const std::string& path, std::string& error);

    // A keyed hash of `value` for one purpose ("device"), as hex. The purpose keeps the
    // hashes of different kinds of value apart.
    std::string KeyedHash(std::string_view purpose, std::string_view value) const;

    // Ties the key to the database: the first start records a check value, later starts
    // refuse another key, which would silently turn every stored hash into a stranger's.
    bool MatchDatabase(Database& db, const std::string& path, std::string& error) const;

  private:
    explicit ServerSecret(std::string key) : key_(std::move(key)) {}
    std::string key_;
};

}  // namespace server
