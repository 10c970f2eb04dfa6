#pragma once
// One HTTP exchange as the modules see it, free of the library that carries it.
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

struct Request {
    std::string method;  // "GET", "POST", ...
    std::string path;    // percent-decoded, without the query
    // In the order sent; keys and values form-decoded ('+' is a space).
    std::vector<std::pair<std::string, std::string>> query;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string clientAddress;  // "127.0.0.1", "::1"

    // Header names compare without case; the first of repeated ones wins.
    std::optional<std::string> Header(std::string_view name) const;
    // The first value of a query parameter.
    std::optional<std::string> Param(std::string_view key) const;
};

struct Response {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
};

using Handler = std::function<void(const Request&, Response&)>;

// Compact JSON; broken UTF-8 in a stored text is replaced rather than failing the answer.
void ReplyJson(Response& res, int status, const nlohmann::ordered_json& body);
// Every refusal has this shape: {"success":false,"error":"<reason>"}.
void Fail(Response& res, int status, std::string_view message);

// %XX sequences decoded; with `plusIsSpace`, '+' too (query strings are form-encoded).
std::string PercentDecode(std::string_view text, bool plusIsSpace);
// "a=1&b=x+y" into its pairs, decoded.
std::vector<std::pair<std::string, std::string>> ParseQuery(std::string_view query);

}  // namespace server
