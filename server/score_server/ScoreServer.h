#pragma once

#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

#include "score_server/ScoreApi.h"
#include "score_server/ScoreStore.h"
#include "score_server/ServerConfig.h"

namespace score_server {

// The score server: the store, the endpoints and the listening thread. Tests run it
// in-process on port 0; the executable wraps it with a command line.
class ScoreServer {
  public:
    explicit ScoreServer(ServerConfig config);
    ~ScoreServer();
    ScoreServer(const ScoreServer&) = delete;
    ScoreServer& operator=(const ScoreServer&) = delete;

    // Opens the database, binds and starts serving on a thread of its own. False and
    // `error` set when the database or the address is not usable.
    bool start(std::string& error);
    // The bound port, valid after a successful start.
    int port() const { return port_; }
    const std::string& host() const { return config_.host; }
    void stop();

    // Connections served at once.
    static constexpr size_t kWorkerThreads = 64;

  private:
    void route();

    ServerConfig config_;
    std::unique_ptr<ScoreStore> store_;
    std::unique_ptr<ScoreApi> api_;
    httplib::Server http_;
    std::thread thread_;
    int port_ = -1;
};

}  // namespace score_server
