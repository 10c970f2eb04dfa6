#pragma once
// A client of one Redis server, for a module that keeps what it knows there instead of in the
// database file, so that several server processes share it. Every command goes as a list of
// arguments, never as spliced text, on a pooled connection of its own: request threads never
// wait for each other's round trips.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct redisContext;

namespace server {

struct RedisAddress {
    std::string host;
    int port = 6379;
    int db = 0;

    // "redis://HOST:PORT" or "redis://HOST:PORT/DB"; an IPv6 host goes in brackets.
    static std::optional<RedisAddress> Parse(std::string_view url, std::string& error);
    std::string Url() const;
};

// One answer of Redis. Failed: no answer at all (no connection, a broken one, a time-out).
struct RedisValue {
    enum class Kind { Failed, Error, Nil, Integer, Text, Array };
    Kind kind = Kind::Failed;
    int64_t integer = 0;
    std::string text;  // a bulk or status text; for Error and Failed, what went wrong
    std::vector<RedisValue> items;

    bool Ok() const { return kind != Kind::Failed && kind != Kind::Error; }
    // An integer answer, or a text holding a whole number.
    std::optional<int64_t> Integer() const;
    // A text answer, or the decimal form of an integer; empty for anything else.
    std::string Text() const;
};

// A Lua script, sent by its digest; its text goes only when Redis does not know it (first use,
// or after a restart emptied the script cache).
class RedisScript {
  public:
    explicit RedisScript(std::string source);
    const std::string& Source() const { return source_; }
    const std::string& Digest() const { return digest_; }

  private:
    std::string source_;
    std::string digest_;
};

class Redis {
  public:
    // Connects once to check the address answers (PING), then keeps that connection pooled.
    // `timeout` bounds every connect and every answer.
    static std::unique_ptr<Redis> Connect(const RedisAddress& address,
                                          std::chrono::milliseconds timeout, std::string& error);
    ~Redis();
    Redis(const Redis&) = delete;
    Redis& operator=(const Redis&) = delete;

    // When a pooled connection turns out closed (Redis restarted, or dropped it idle), the
    // command goes again on a fresh one; Redis may have run it before it closed, so send only
    // commands that may run twice.
    RedisValue Command(const std::vector<std::string>& args);
    // EVALSHA, or EVAL when Redis answers that it does not know the script.
    RedisValue Run(const RedisScript& script, const std::vector<std::string>& keys,
                   const std::vector<std::string>& args);

    const RedisAddress& Address() const { return address_; }

  private:
    Redis(RedisAddress address, std::chrono::milliseconds timeout)
        : address_(std::move(address)), timeout_(timeout) {}

    redisContext* Open(std::string& error) const;
    // A pooled connection, or a new one; `reused` tells which.
    redisContext* Take(bool& reused, std::string& error);
    void Give(redisContext* context);
    // `ioError` (when given) receives errno of a failed exchange.
    RedisValue Send(redisContext* context, const std::vector<std::string>& args,
                    int* ioError) const;

    RedisAddress address_;
    std::chrono::milliseconds timeout_;
    std::mutex mutex_;
    std::vector<redisContext*> idle_;
};

}  // namespace server
