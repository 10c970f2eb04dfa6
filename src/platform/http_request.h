#pragma once

#include <chrono>
#include <string>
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

}  // namespace platform
