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

  private:
    friend class HttpOperation;

    void Detach(HttpOperation& operation);
    bool WaitUntil(const HttpOperation* operation, std::chrono::milliseconds limit);

    void* multi_ = nullptr;
    std::unordered_set<HttpOperation*> active_;
};

}  // namespace platform
