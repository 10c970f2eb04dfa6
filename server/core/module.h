#pragma once
// A module is one service of the server (the leaderboard, an ad network for tests, ...): its
// routes under a path prefix of its own, its own tables, its own flags. The host owns the
// HTTP layer, the database file, the server key, the clock and the log, and lends them to
// each module through a ModuleContext when it starts.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "server/core/database.h"
#include "server/core/flags.h"
#include "server/core/http_types.h"
#include "server/core/secret.h"

namespace server {

class Router;

class ModuleContext {
  public:
    ModuleContext(std::string name, std::string prefix, Router& router, Database& database,
                  const ServerSecret& secret, std::function<int64_t()> clock,
                  std::function<void(const std::string&)> log);

    // Answers `method` on prefix + `path`; "/top" of a module at "/scores" is "/scores/top".
    void Get(std::string_view path, Handler handler) { Route("GET", path, std::move(handler)); }
    void Post(std::string_view path, Handler handler) { Route("POST", path, std::move(handler)); }

    Database& Db() const { return database_; }
    const ServerSecret& Secret() const { return secret_; }
    // Unix time in milliseconds, from the host's clock (tests set it).
    int64_t NowMillis() const { return clock_(); }
    // One line to the server's log, after the module's name.
    void Log(std::string_view line) const;

    // Routes that another module had taken already; the host refuses to start with any.
    const std::vector<std::string>& Clashes() const { return clashes_; }

  private:
    void Route(const char* method, std::string_view path, Handler handler);

    std::string name_;
    std::string prefix_;
    Router& router_;
    Database& database_;
    const ServerSecret& secret_;
    std::function<int64_t()> clock_;
    std::function<void(const std::string&)> log_;
    std::vector<std::string> clashes_;
};

// One step of a module's tables. Steps are never edited once released: a change is a new
// step at the end. Each runs in a transaction of its own with the file's record of it.
struct Migration {
    std::string what;  // a line for the log: "device identifiers kept as keyed hashes"
    // False (with `error` set) rolls the step back and stops the server from starting.
    std::function<bool(ModuleContext& context, std::string& error)> apply;

    static Migration Sql(std::string what, std::string sql);
};

class Module {
  public:
    virtual ~Module() = default;

    // Lower-case, one word: the key of its schema version and of its log lines.
    virtual std::string Name() const = 0;
    // Where its routes live, such as "/ads"; empty mounts them at the root.
    virtual std::string Prefix() const = 0;
    // Registers the flags that fill its configuration; called before the command line is read.
    virtual void AddFlags(Flags& flags) = 0;
    // Its tables, step by step, oldest first. The host runs the steps a database has not
    // seen yet and refuses a database that has seen more.
    virtual std::vector<Migration> Migrations() const = 0;
    // After its migrations ran: checks its configuration and registers its routes. False with
    // `error` set stops the server from starting.
    virtual bool Start(ModuleContext& context, std::string& error) = 0;
    // The HTTP layer has stopped; no handler of this module runs any more.
    virtual void Stop() {}
};

}  // namespace server
