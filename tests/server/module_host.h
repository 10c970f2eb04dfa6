/*
 * Lets a test reach a single module through real HTTP requests. The constructor prepares the
 * folder and `config`, which a test may still change before Start builds the server from it;
 * Client needs a successful Start, because it asks the server for its port. Log lines arrive
 * through a callback and are shared with the test under a mutex.
 */
#pragma once
// One module alone on the server host, on a free loopback port with a fresh database in a
// temporary folder, and a client for it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/core/server.h"

namespace server::testing_support {

class ModuleHost {
  public:
    ModuleHost() {
        // mkdtemp writes the final name over the X's, so the string must be writable.
        std::string pattern = (std::filesystem::temp_directory_path() / "tt_module_XXXXXX");
        dir = ::mkdtemp(pattern.data());
        config.dbPath = (dir / "server.db").string();
        config.log = [this](const std::string& line) {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
        };
    }
    ~ModuleHost() {
        // The server goes first: its database lies in the folder, and its log callback uses
        // members that would otherwise be destroyed before it.
        server.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    bool Start(std::unique_ptr<Module> module, std::string& error) {
        server = std::make_unique<Server>(config);
        server->AddModule(std::move(module));
        return server->Start(error);
    }
    httplib::Client Client() const {
        httplib::Client cli("127.0.0.1", server->Port());
        cli.set_connection_timeout(2);
        cli.set_read_timeout(5);
        return cli;
    }
    std::vector<std::string> LogLines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }

    std::filesystem::path dir;
    ServerConfig config;
    std::unique_ptr<Server> server;

  private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace server::testing_support
