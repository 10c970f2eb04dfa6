#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

namespace platform_test {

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

}  // namespace platform_test
