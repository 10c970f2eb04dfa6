#pragma once

#include <map>
#include <string>
#include <utility>

#include "server/core/http_types.h"

namespace server {

// Exact method and path to handler. A HEAD is answered like its GET (the library drops the
// body); anything else unknown is a JSON 404.
class Router {
  public:
    // False when that method and path have a handler already.
    bool Add(const std::string& method, const std::string& path, Handler handler);
    void Handle(const Request& request, Response& response) const;

  private:
    std::map<std::pair<std::string, std::string>, Handler> routes_;
};

}  // namespace server
