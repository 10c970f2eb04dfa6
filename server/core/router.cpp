/*
 * Keeps handlers in a map that Handle reads without a lock, so routes must all be added before
 * requests run concurrently.
 */
#include "server/core/router.h"

namespace server {

bool Router::Add(const std::string& method, const std::string& path, Handler handler) {
    // try_emplace leaves the first handler in place.
    return routes_.try_emplace({method, path}, std::move(handler)).second;
}

void Router::Handle(const Request& request, Response& response) const {
    const std::string& method = request.method == "HEAD" ? "GET" : request.method;
    const auto found = routes_.find({method, request.path});
    if (found == routes_.end()) {
        Fail(response, 404, "not found");
        return;
    }
    found->second(request, response);
}

}  // namespace server
