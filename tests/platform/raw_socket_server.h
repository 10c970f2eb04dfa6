#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform_test {

// A loopback HTTP server that records each request exactly as it came off the wire, so a test
// can check header order and spot headers nobody asked for. With no reply set it accepts and
// then stays silent, which is how a hung server looks to a client.
class RawSocketServer {
  public:
    explicit RawSocketServer(std::optional<std::string> reply);
    ~RawSocketServer();
    RawSocketServer(const RawSocketServer&) = delete;
    RawSocketServer& operator=(const RawSocketServer&) = delete;

    std::string Url(const std::string& path) const;
    std::vector<std::string> Requests() const;

  private:
    void Run();
    std::optional<std::string> ReadRequest(int fd) const;

    std::optional<std::string> reply_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::vector<int> silentConnections_;
    std::thread thread_;
};

// A port on which nothing listens.
int UnusedPort();

}  // namespace platform_test
