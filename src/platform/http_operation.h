#pragma once

#include <array>
#include <string>

#include "platform/http_request.h"

namespace platform {

class HttpClient;

// One request in flight or finished, shared between the client and whoever waits for it.
// Releasing the last reference to an unfinished operation cancels its transfer.
class HttpOperation {
    struct Key {
        explicit Key() = default;
    };

  public:
    HttpOperation(Key, HttpRequest request);
    ~HttpOperation();
    HttpOperation(const HttpOperation&) = delete;
    HttpOperation& operator=(const HttpOperation&) = delete;

    bool IsDone() const { return done_; }
    // Done, the exchange completed, and the status is below 400.
    bool Succeeded() const { return done_ && error_.empty(); }
    // The server's status, or 0 when no response arrived.
    long StatusCode() const { return status_; }
    const std::string& ResponseText() const { return response_; }
    const HttpResponseHead& ResponseHead() const { return head_; }
    // Empty on success; the transport's message, or a status line such as
    // "HTTP/1.1 404 Not Found" for a status of 400 or above.
    const std::string& Error() const { return error_; }
    const HttpRequest& Request() const { return request_; }

    // Stops the transfer; the operation ends with the error "Request aborted". No effect once
    // done.
    void Cancel();

  private:
    friend class HttpClient;

    void Finish(long status, std::string error);
    void ReleaseTransfer();

    HttpRequest request_;
    HttpClient* client_ = nullptr;  // set while the transfer is in the client's multi handle
    void* easy_ = nullptr;
    void* headerList_ = nullptr;
    std::array<char, 256> curlError_{};
    HttpResponseHead head_;
    std::string response_;
    std::size_t maxResponseBytes_ = 0;
    bool responseTooLarge_ = false;
    std::string error_;
    long status_ = 0;
    bool done_ = false;
};

}  // namespace platform
