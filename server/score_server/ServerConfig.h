#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace score_server {

struct ServerConfig {
    std::string host = "127.0.0.1";
    int port = 0;  // 0: any free port, read it back from ScoreServer::port()
    std::string dbPath;
    std::vector<std::string> apps{"tiletrio"};  // app names this server keeps tables for
    // Answer of the country lookup; the game shows the name, so it is a name, not a code.
    std::string countryName = "United States";
    std::string countryCode = "US";
    size_t maxBodyBytes = 64 * 1024;
    std::function<int64_t()> clock;  // Unix time in milliseconds; empty: the system clock
};

}  // namespace score_server
