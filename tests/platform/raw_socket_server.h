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

// A server that answers every request with a body that does not end: `header` (status line
// and headers, up to the blank line), then filler bytes until the client hangs up or
// `limit` bytes have gone. Counts what it sent, so a test can see when the client stopped.
class FloodServer {
  public:
    FloodServer(std::string header, std::size_t limit);
    ~FloodServer();
    FloodServer(const FloodServer&) = delete;
    FloodServer& operator=(const FloodServer&) = delete;

    std::string Url(const std::string& path) const;
    // Body bytes sent to the first client, once it has gone (waits up to 20 seconds for
    // that); 0 when none came.
    std::size_t BodyBytesSent() const;

  private:
    void Run();

    std::string header_;
    std::size_t limit_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> sent_{0};
    std::atomic<bool> served_{false};
    std::thread thread_;
};

// A port on which nothing listens.
int UnusedPort();

}  // namespace platform_test
