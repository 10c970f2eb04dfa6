#pragma once

#include <memory>
#include <string>
#include <vector>

#include "server/core/database.h"
#include "server/core/flags.h"
#include "server/core/http_server.h"
#include "server/core/module.h"
#include "server/core/router.h"
#include "server/core/secret.h"
#include "server/core/server_config.h"

namespace server {

// The host: the database, the key, the HTTP layer and the modules on it. Tests run it
// in-process on port 0; the executable wraps it with a command line.
class Server {
  public:
    explicit Server(ServerConfig config = {});
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Before Start, in the order their routes and migrations should be taken.
    void AddModule(std::unique_ptr<Module> module);
    // The host's own flags, then those of every module added so far.
    void AddFlags(Flags& flags);

    // Opens the database, runs every module's migrations, starts the modules and serves on
    // threads of its own. False and `error` set when anything of it fails.
    bool Start(std::string& error);
    // The bound port, valid after a successful start.
    int Port() const { return http_ ? http_->Port() : -1; }
    const std::string& Host() const { return config_.host; }
    // Closes every connection and returns within moments, whatever the clients do.
    void Stop();

    ServerConfig& Config() { return config_; }
    const HttpServer* Http() const { return http_.get(); }

  private:
    bool Migrate(Module& module, ModuleContext& context, std::string& error);
    int64_t Now() const;
    void Log(const std::string& line) const;

    ServerConfig config_;
    // Modules after the database and the key they use, so they go first.
    std::unique_ptr<Database> database_;
    std::unique_ptr<ServerSecret> secret_;
    std::vector<std::unique_ptr<Module>> modules_;
    Router router_;
    std::vector<std::unique_ptr<ModuleContext>> contexts_;
    std::unique_ptr<HttpServer> http_;
    bool started_ = false;
};

}  // namespace server
