#pragma once

#include <chrono>
#include <memory>
#include <unordered_set>

#include "platform/http_operation.h"
#include "platform/http_request.h"

namespace platform {

// HTTP over libcurl's multi interface, driven by Poll() once a frame on the main thread: many
// requests in flight, no threads, never blocks in Poll. Destroying the client aborts whatever
// is still in flight; operations held elsewhere then read as done with "Request aborted".
class HttpClient {
  public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a request. An invalid request (a header with a line break, ...) comes back
    // already done with an error.
    std::shared_ptr<HttpOperation> Send(HttpRequest request);

    // Advances every transfer as far as it can without waiting and finishes those that ended.
    void Poll();

    // Blocking helpers for tools and tests: poll until `operation` (or every transfer) is done
    // or `limit` has passed. True when done.
    bool Wait(const HttpOperation& operation, std::chrono::milliseconds limit);
    bool WaitAll(std::chrono::milliseconds limit);

    std::size_t InFlight() const { return active_.size(); }

    // The longest response body a request may receive; a longer one fails the request, as a
    // time-out would, with "Response body larger than <n> bytes" and no body, so that a broken
    // or hostile server cannot grow the game without bound. Read when a request is sent.
    static constexpr std::size_t kDefaultMaxResponseBytes = 4 * 1024 * 1024;
    std::size_t maxResponseBytes = kDefaultMaxResponseBytes;

  private:
    friend class HttpOperation;

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user);
    void Detach(HttpOperation& operation);
    bool WaitUntil(const HttpOperation* operation, std::chrono::milliseconds limit);

    void* multi_ = nullptr;
    std::unordered_set<HttpOperation*> active_;
};

}  // namespace platform
