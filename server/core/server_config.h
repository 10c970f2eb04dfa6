#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "server/core/http_server.h"

namespace server {

// What the host itself reads; each module has a configuration of its own.
struct ServerConfig {
    std::string host = "127.0.0.1";
    int port = 0;  // 0: any free port, read it back from Server::Port()
    std::string dbPath;
    // The server's key for keyed hashes; empty: the database path followed by ".key".
    std::string keyFile;
    HttpLimits http;
    std::function<int64_t()> clock;  // Unix time in milliseconds; empty: the system clock
    std::function<void(const std::string&)> log;  // one line each; empty: standard error
};

}  // namespace server
