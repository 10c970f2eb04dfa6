/*
 * Runs a cpp-httplib server on its own thread for the life of the object. The constructor installs
 * the routes, binds a free port, starts the thread and waits up to five seconds for it to run; the
 * destructor stops the server before joining, since listening ends only then.
 */
#include "http_test_server.h"

#include <chrono>
#include <stdexcept>

namespace platform_test {

HttpTestServer::HttpTestServer(const std::function<void(httplib::Server&)>& routes) {
    routes(server_);
    // One request per connection so stop() never waits on an idle keep-alive socket.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ < 0) {
        throw std::runtime_error("cannot bind loopback server");
    }
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server_.is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

HttpTestServer::~HttpTestServer() {
    server_.stop();
    thread_.join();
}

std::string HttpTestServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace platform_test
