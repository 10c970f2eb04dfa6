#pragma once
// The HTTP layer: an event-driven server (libmicrohttpd) on a few threads, so a connection
// that sends slowly costs a socket and nothing more. Every connection must deliver each
// request, headers and body, within a total deadline counted from its opening or from its
// previous answer; past it the connection is closed, however it trickles.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>

#include "server/core/http_types.h"

struct MHD_Daemon;
struct MHD_Connection;

namespace server {

struct HttpLimits {
    std::chrono::milliseconds requestDeadline{10'000};
    unsigned maxConnections = 4096;
    unsigned connectionsPerAddress = 32;
    unsigned threads = 4;
    size_t maxBodyBytes = 64 * 1024;
};

class HttpServer {
  public:
    HttpServer(Handler handler, HttpLimits limits);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds `host:port` (port 0: any free one) and starts serving. False and `error` set when
    // the address cannot be used.
    bool Start(const std::string& host, int port, std::string& error);
    int Port() const { return port_; }
    // Closes every connection, whatever state it is in, and returns once the threads ended.
    void Stop();

    // Connections closed so far for missing their deadline.
    size_t DeadlineClosures() const { return deadlineClosures_.load(); }

  private:
    struct Exchange;
    struct Connection;
    // The library's callbacks, with the exact signatures it calls.
    friend struct HttpCallbacks;

    void Dispatch(Exchange& exchange, Response& response);
    // Starts (or, with `running` false, holds) the deadline of a connection.
    void SetDeadline(Connection* connection, bool running);
    void Reap();

    Handler handler_;
    HttpLimits limits_;
    MHD_Daemon* daemon_ = nullptr;
    int port_ = -1;

    std::mutex mutex_;  // guards connections_ and the deadlines in them
    std::unordered_set<Connection*> connections_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread reaper_;
    std::atomic<size_t> deadlineClosures_{0};
};

}  // namespace server
