#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

enum class HttpMethod { Get, Post };

// One request as the caller wants it on the wire. Headers are sent in the order given and
// are the only optional headers sent: the client adds just Host and, for a POST,
// Content-Length.
struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    // Sent for a POST only.
    std::string body;
    // Limit for the whole transfer; zero waits for ever.
    std::chrono::milliseconds timeout{0};
};

// The status line and headers of the response that ended the exchange; those of a redirect
// or an interim reply are dropped when the next one starts.
struct HttpResponseHead {
    std::string statusLine;
    std::vector<std::pair<std::string, std::string>> headers;

    // The first header of that name, compared without case.
    std::optional<std::string> Header(std::string_view name) const;
};

}  // namespace platform
