#include "score_server/ScoreServer.h"

#include <chrono>
#include <exception>

namespace score_server {

ScoreServer::ScoreServer(ServerConfig config) : config_(std::move(config)) {}

ScoreServer::~ScoreServer() {
    stop();
}

void ScoreServer::route() {
    http_.set_payload_max_length(config_.maxBodyBytes);
    // Headers and body leave in separate writes; without this, Nagle and delayed ACKs add
    // about 40 ms to every answer on a kept-alive connection.
    http_.set_tcp_nodelay(true);
    http_.set_keep_alive_max_count(100);
    // Each kept-alive connection holds a worker while it idles; with the default pool (one
    // per core) a burst of more clients than cores waits out the keep-alive time-out.
    http_.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    http_.Post("/login", [this](const auto& req, auto& res) { api_->login(req, res); });
    http_.Post("/update", [this](const auto& req, auto& res) { api_->updateUser(req, res); });
    http_.Get("/top", [this](const auto& req, auto& res) { api_->getTop(req, res); });
    http_.Get("/json", [this](const auto& req, auto& res) { api_->country(req, res); });
    // Errors raised by the HTTP layer itself (unknown path, body over the limit) come without
    // a body; give them the same JSON shape as ours.
    http_.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            if (!res.body.empty()) {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            const char* message = res.status == 404   ? "not found"
                                  : res.status == 413 ? "body too large"
                                                      : "bad request";
            ScoreApi::fail(res, res.status, message);
            return httplib::Server::HandlerResponse::Handled;
        }));
    http_.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            ScoreApi::fail(res, 500, "internal error");
        });
}

bool ScoreServer::start(std::string& error) {
    if (thread_.joinable()) {
        error = "already running";
        return false;
    }
    store_ = ScoreStore::open(config_.dbPath, error);
    if (!store_) {
        error = "cannot open database " + config_.dbPath + ": " + error;
        return false;
    }
    api_ = std::make_unique<ScoreApi>(*store_, config_);
    route();
    if (config_.port == 0) {
        port_ = http_.bind_to_any_port(config_.host);
    } else {
        port_ = http_.bind_to_port(config_.host, config_.port) ? config_.port : -1;
    }
    if (port_ <= 0) {
        error = "cannot listen on " + config_.host + ":" + std::to_string(config_.port);
        return false;
    }
    thread_ = std::thread([this] { http_.listen_after_bind(); });
    // stop() only reaches a server whose accept loop runs, so do not return before it does.
    while (!http_.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void ScoreServer::stop() {
    if (thread_.joinable()) {
        http_.stop();
        thread_.join();
    }
}

}  // namespace score_server
