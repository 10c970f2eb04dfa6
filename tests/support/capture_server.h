#pragma once
// A loopback HTTP listener that keeps every request exactly as it came off the wire, so a test
// can check header order and spot headers nobody asked for, and answers from a script: queued
// replies first, then the default one. Silent, it accepts and never answers, which is how a
// hung server looks to a client.
#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testing_support {

struct CapturedRequest {
    std::string raw;          // every byte received
    std::string requestLine;  // "POST /login HTTP/1.1"
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    std::vector<std::string> HeaderNames() const;
    std::optional<std::string> Header(const std::string& name) const;
    std::string Path() const;  // "/top?type=..." from the request line
};

// Bytes sent as they stand in answer to every request, for replies no script would write.
struct RawReply {
    std::string bytes;
};

class CaptureServer {
  public:
    // An empty optional: silent.
    explicit CaptureServer(std::optional<std::string> defaultBody, int defaultStatus = 200);
    explicit CaptureServer(RawReply reply);
    ~CaptureServer();
    CaptureServer(const CaptureServer&) = delete;
    CaptureServer& operator=(const CaptureServer&) = delete;

    void QueueReply(int status, std::string body);
    std::string Url(const std::string& path) const;
    std::vector<CapturedRequest> Requests() const;
    int CountPath(const std::string& pathPrefix) const;

    static std::string Response(int status, const std::string& body);

  private:
    void Run();

    std::optional<std::string> defaultBody_;
    int defaultStatus_ = 200;
    std::optional<std::string> raw_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::deque<std::pair<int, std::string>> queued_;
    std::vector<CapturedRequest> requests_;
    std::vector<int> silent_;
    std::thread thread_;
};

// A loopback port on which nothing listens.
int UnusedPort();

}  // namespace testing_support
