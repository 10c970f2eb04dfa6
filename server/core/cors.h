#pragma once
// Cross-origin answers for pages of other origins (the game in a browser is served apart from
// the score server): a listed origin gets its preflight answered and every answer marked as
// readable by it; any other origin gets nothing extra, so the browser keeps it out.
#include <string>
#include <vector>

#include "server/core/http_types.h"

namespace server {

class CorsPolicy {
  public:
    explicit CorsPolicy(std::vector<std::string> origins) : origins_(std::move(origins)) {}

    // "http://127.0.0.1:8080" as a browser sends it; "*" in the list allows every origin.
    bool Allows(const std::string& origin) const;
    // True when `request` is a preflight of an allowed origin, answered in `response`.
    bool AnswerPreflight(const Request& request, Response& response) const;
    // Marks an answer to an allowed origin's request as readable by its page.
    void Decorate(const Request& request, Response& response) const;

  private:
    std::vector<std::string> origins_;
};

}  // namespace server
