#pragma once

#include <httplib.h>

#include <functional>
#include <string>
#include <thread>

namespace platform_test {

// cpp-httplib on a free loopback port, serving the routes the test installs.
class HttpTestServer {
  public:
    explicit HttpTestServer(const std::function<void(httplib::Server&)>& routes);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    std::string Url(const std::string& path) const;

  private:
    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
};

}  // namespace platform_test
