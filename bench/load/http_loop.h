#pragma once
// Many keep-alive HTTP/1.1 connections on one thread (epoll), each from a loopback address
// of its choice, each carrying one request at a time, as one game does. Everything a
// connection's callbacks do runs on the thread that calls Run.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace load {

using Clock = std::chrono::steady_clock;

struct Target {
    std::string host;  // dotted IPv4
    int port = 0;
    std::string Text() const { return host + ":" + std::to_string(port); }
};

struct HttpReply {
    int status = 0;  // 0: no answer (see failure)
    std::string body;
    std::string failure;  // "connect", "closed", "timeout", "deadline", "malformed"
    double micros = 0;    // from the request being handed over to its answer read whole
};

class HttpLoop {
  public:
    using Done = std::function<void(const HttpReply&)>;

    HttpLoop();
    ~HttpLoop();
    HttpLoop(const HttpLoop&) = delete;
    HttpLoop& operator=(const HttpLoop&) = delete;

    // A connection to `target` from `source` ("127.0.3.7"; empty: the system's choice). It
    // opens on first use, and again whenever the server closed it.
    int AddConnection(const Target& target, const std::string& source);
    // Opens every connection that is not open; answers how many are open after at most
    // `limit`.
    size_t ConnectAll(std::chrono::milliseconds limit);
    size_t OpenConnections() const;

    // Sends `request` (a whole HTTP/1.1 request) on `connection`, which must be idle.
    void Send(int connection, std::string request, std::chrono::milliseconds timeout, Done done);
    void After(std::chrono::milliseconds wait, std::function<void()> then);

    // Runs until no request is in flight and nothing waits, or until `deadline`: what is in
    // flight then fails with "deadline" and what waits is dropped.
    void Run(Clock::time_point deadline);

    // A request with the headers the game sends.
    static std::string Post(const Target& target, const std::string& path, const std::string& body,
                            const std::string& token, const std::string& sign);
    static std::string Get(const Target& target, const std::string& pathAndQuery,
                           const std::string& token);

  private:
    struct Connection;

    bool Open(Connection& c);
    void Close(Connection& c);
    void Watch(Connection& c);
    void Finish(Connection& c, HttpReply reply);
    void OnWritable(Connection& c);
    void OnReadable(Connection& c);
    // True once the buffered bytes hold a whole answer, which is then handed over.
    bool TryParse(Connection& c, bool atEnd);

    int epoll_ = -1;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::map<int, Connection*> byFd_;
    std::multimap<Clock::time_point, std::function<void()>> timers_;
    size_t inFlight_ = 0;
};

}  // namespace load
