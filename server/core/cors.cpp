/*
 * Compares a request's Origin header with the configured list and writes the headers that let a
 * browser page read the answer. AnswerPreflight fills the response completely; when it returns
 * false the response is untouched and the request can go on to ordinary handling. Decorate adds to
 * an answer built elsewhere. Both append without looking for existing headers, so one response
 * should pass through only one of them.
 */
#include "server/core/cors.h"

#include <algorithm>

namespace server {

namespace {

// Header names a preflight may ask for, echoed only when they are plain tokens.
bool IsHeaderList(const std::string& text) {
    // A line break fails this test, so an echoed list stays inside one header. Empty text passes.
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_' || c == ',' || c == ' ';
    });
}

}  // namespace

bool CorsPolicy::Allows(const std::string& origin) const {
    // Browsers send "null" for pages without a real origin, such as sandboxed frames; even a "*"
    // entry does not admit them.
    if (origin.empty() || origin == "null")
        return false;
    return std::any_of(origins_.begin(), origins_.end(),
                       [&](const std::string& o) { return o == "*" || o == origin; });
}

bool CorsPolicy::AnswerPreflight(const Request& request, Response& response) const {
    if (request.method != "OPTIONS")
        return false;
    const auto origin = request.Header("Origin");
    if (!origin || !request.Header("Access-Control-Request-Method") || !Allows(*origin))
        return false;
    response.status = 204;
    response.body.clear();
    response.contentType = "text/plain";
    response.headers.emplace_back("Access-Control-Allow-Origin", *origin);
    response.headers.emplace_back("Access-Control-Allow-Methods", "GET, POST");
    const std::string asked = request.Header("Access-Control-Request-Headers").value_or("");
    // A list that fails the check is left out, not refused: the 204 still goes out, but the
    // browser then withholds the headers it asked about.
    if (!asked.empty() && IsHeaderList(asked))
        response.headers.emplace_back("Access-Control-Allow-Headers", asked);
    response.headers.emplace_back("Access-Control-Max-Age", "600");
    // The allowed origin is echoed, so a cache must keep answers for different origins apart.
    response.headers.emplace_back("Vary", "Origin");
    return true;
}

void CorsPolicy::Decorate(const Request& request, Response& response) const {
    const auto origin = request.Header("Origin");
    if (!origin || !Allows(*origin))
        return;
    response.headers.emplace_back("Access-Control-Allow-Origin", *origin);
    // The remote configuration answers with an ETag the game sends back.
    response.headers.emplace_back("Access-Control-Expose-Headers", "ETag");
    response.headers.emplace_back("Vary", "Origin");
}

}  // namespace server
