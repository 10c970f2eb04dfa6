/*
 * Helpers for the library-free request and response types: lookups over the parsed pairs, JSON
 * answers, and decoding of URL text. ParseQuery cuts a query string into pairs and passes both
 * halves through PercentDecode, while Fail builds its body and hands it to ReplyJson.
 */
#include "server/core/http_types.h"

#include <strings.h>

namespace server {

std::optional<std::string> Request::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        // The size test comes first because strncasecmp stops at name.size(): without it "Content"
        // would match "Content-Type".
        if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0) {
            return value;
        }
    }
    return std::nullopt;
}

// Names compare with case here. A parameter sent without a value gives an empty string, an absent
// one nullopt.
std::optional<std::string> Request::Param(std::string_view key) const {
    for (const auto& [name, value] : query) {
        if (name == key) {
            return value;
        }
    }
    return std::nullopt;
}

void ReplyJson(Response& res, int status, const nlohmann::ordered_json& body) {
    res.status = status;
    res.contentType = "application/json";
    // The arguments ask for no indentation and leave non-ASCII text unescaped; the default error
    // handler would throw on broken UTF-8.
    res.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Fail(Response& res, int status, std::string_view message) {
    ReplyJson(res, status, nlohmann::ordered_json{{"success", false}, {"error", message}});
}

namespace {
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}
}  // namespace

std::string PercentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A '%' without two hex digits after it is copied as it stands, so "100%" survives. "%2B"
        // gives '+' even with plusIsSpace, because a decoded byte skips the test below.
        if (c == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(plusIsSpace && c == '+' ? ' ' : c);
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> ParseQuery(std::string_view query) {
    std::vector<std::pair<std::string, std::string>> out;
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view part = query.substr(0, amp);
        // Cutting happens before decoding, so an encoded "%26" stays inside its value. "a=1&&b"
        // gives (a, 1) and (b, empty).
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (part.empty()) {
            continue;
        }
        const size_t eq = part.find('=');
        if (eq == std::string_view::npos) {
            out.emplace_back(PercentDecode(part, true), std::string());
        } else {
            // Only the first '=' separates: "a=b=c" gives key "a" and value "b=c".
            out.emplace_back(PercentDecode(part.substr(0, eq), true),
                             PercentDecode(part.substr(eq + 1), true));
        }
    }
    return out;
}

}  // namespace server
