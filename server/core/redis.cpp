/*
 * Runs Redis commands over a pool of blocking hiredis connections. Command takes an idle
 * connection or opens one, sends the arguments, copies the reply into a RedisValue and gives the
 * connection back; Run builds script calls on top of it. The mutex guards only the idle list,
 * never a round trip, and a connection in use belongs to the one call that took it. Failures
 * travel as values whose text says what went wrong.
 */
#include "server/core/redis.h"

#include <hiredis/hiredis.h>

#include <cerrno>
#include <charconv>

#include "server/core/digest.h"

namespace server {
namespace {

// The whole text must be one decimal number in the int64_t range: "-5" passes, while "12x", "+5",
// an empty text and an overflowing number give nullopt.
std::optional<int64_t> WholeNumber(std::string_view text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

// The kind is left at its default, which is Failed.
RedisValue Failure(std::string why) {
    RedisValue value;
    value.text = std::move(why);
    return value;
}

// Copies the reply, nested arrays included, so the caller can free it afterwards. Texts are copied
// by length, which keeps NUL bytes inside them.
RedisValue FromReply(const redisReply& reply) {
    RedisValue value;
    switch (reply.type) {
        case REDIS_REPLY_STRING:
        case REDIS_REPLY_STATUS:
            value.kind = RedisValue::Kind::Text;
            value.text.assign(reply.str, reply.len);
            break;
        case REDIS_REPLY_ERROR:
            value.kind = RedisValue::Kind::Error;
            value.text.assign(reply.str, reply.len);
            break;
        case REDIS_REPLY_INTEGER:
            value.kind = RedisValue::Kind::Integer;
            value.integer = reply.integer;
            break;
        case REDIS_REPLY_ARRAY:
            value.kind = RedisValue::Kind::Array;
            value.items.reserve(reply.elements);
            for (size_t i = 0; i < reply.elements; ++i) {
                value.items.push_back(FromReply(*reply.element[i]));
            }
            break;
        // Besides a nil reply, a reply type not listed above also becomes Nil.
        default:
            value.kind = RedisValue::Kind::Nil;
            break;
    }
    return value;
}

timeval ToTimeval(std::chrono::milliseconds duration) {
    const auto count = duration.count();
    // 2500 ms becomes 2 s and 500000 us.
    return {static_cast<time_t>(count / 1000), static_cast<suseconds_t>((count % 1000) * 1000)};
}

}  // namespace

std::optional<RedisAddress> RedisAddress::Parse(std::string_view url, std::string& error) {
    constexpr std::string_view kScheme = "redis://";
    error = "a Redis address is redis://HOST:PORT[/DB]";
    if (url.substr(0, kScheme.size()) != kScheme) {
        return std::nullopt;
    }
    std::string_view rest = url.substr(kScheme.size());
    RedisAddress address;
    const size_t slash = rest.find('/');
    if (slash != std::string_view::npos) {
        const auto db = WholeNumber(rest.substr(slash + 1));
        if (!db || *db < 0 || *db > 1'000'000) {
            return std::nullopt;
        }
        address.db = static_cast<int>(*db);
        rest = rest.substr(0, slash);
    }
    std::string_view port;
    bool portGiven = false;
    if (!rest.empty() && rest.front() == '[') {
        const size_t close = rest.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        address.host = std::string(rest.substr(1, close - 1));
        rest = rest.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') {
            return std::nullopt;
        }
        portGiven = !rest.empty();
        port = portGiven ? rest.substr(1) : std::string_view();
    } else {
        const size_t colon = rest.find(':');
        // A second colon without brackets is refused, because the end of an IPv6 host could not be
        // told from its port.
        if (rest.find_first_of("[]") != std::string_view::npos ||
            (colon != std::string_view::npos &&
             rest.find(':', colon + 1) != std::string_view::npos)) {
            return std::nullopt;
        }
        address.host = std::string(rest.substr(0, colon));
        portGiven = colon != std::string_view::npos;
        port = portGiven ? rest.substr(colon + 1) : std::string_view();
    }
    // No credentials in the address: a password on the command line is readable by every user.
    if (address.host.empty() || address.host.find_first_of("@/ ") != std::string::npos) {
        return std::nullopt;
    }
    // "h:" counts as a port given but empty and is refused; plain "h" keeps the default 6379.
    if (portGiven) {
        const auto number = WholeNumber(port);
        if (!number || *number < 1 || *number > 65535) {
            return std::nullopt;
        }
        address.port = static_cast<int>(*number);
    }
    error.clear();
    return address;
}

std::string RedisAddress::Url() const {
    const bool v6 = host.find(':') != std::string::npos;
    return "redis://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port) + "/" +
           std::to_string(db);
}

std::optional<int64_t> RedisValue::Integer() const {
    if (kind == Kind::Integer) {
        return integer;
    }
    return kind == Kind::Text ? WholeNumber(text) : std::nullopt;
}

std::string RedisValue::Text() const {
    if (kind == Kind::Text) {
        return text;
    }
    return kind == Kind::Integer ? std::to_string(integer) : std::string();
}

// The digest is taken from source_, not from the parameter, which has been moved from by then.
// This relies on source_ being declared before digest_.
RedisScript::RedisScript(std::string source)
    : source_(std::move(source)), digest_(Sha1Hex(source_)) {}

std::unique_ptr<Redis> Redis::Connect(const RedisAddress& address,
                                      std::chrono::milliseconds timeout, std::string& error) {
    std::unique_ptr<Redis> redis(new Redis(address, timeout));
    const RedisValue pong = redis->Command({"PING"});
    if (!pong.Ok()) {
        error = "cannot reach " + address.Url() + ": " + pong.text;
        return nullptr;
    }
    return redis;
}

// Frees idle connections only; one taken by a running Command is not in the list, so no call may
// still be running.
Redis::~Redis() {
    for (redisContext* context : idle_) {
        redisFree(context);
    }
}

redisContext* Redis::Open(std::string& error) const {
    const timeval tv = ToTimeval(timeout_);
    redisContext* context = redisConnectWithTimeout(address_.host.c_str(), address_.port, tv);
    // hiredis returns null when it cannot allocate, and otherwise reports a failed connect in err.
    // Such a context must still be freed, and redisFree accepts null.
    if (context == nullptr || context->err != 0) {
        error = context != nullptr ? context->errstr : "out of memory";
        redisFree(context);
        return nullptr;
    }
    redisSetTimeout(context, tv);
    redisEnableKeepAlive(context);
    // The selected database belongs to the connection, so each new one must choose it before
    // entering use; a new connection starts on 0.
    if (address_.db != 0) {
        const RedisValue selected = Send(context, {"SELECT", std::to_string(address_.db)}, nullptr);
        if (!selected.Ok()) {
            error = selected.text;
            redisFree(context);
            return nullptr;
        }
    }
    return context;
}

redisContext* Redis::Take(bool& reused, std::string& error) {
    {
        // The lock ends with this block, so a slow connect in Open does not hold up other threads.
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            redisContext* context = idle_.back();
            idle_.pop_back();
            reused = true;
            return context;
        }
    }
    reused = false;
    return Open(error);
}

void Redis::Give(redisContext* context) {
    // hiredis cannot use a context again once err is set, so it must not return to the pool. An
    // error answered by Redis itself leaves err at 0, and that connection is kept.
    if (context->err != 0) {
        redisFree(context);
        return;
    }
    std::lock_guard lock(mutex_);
    idle_.push_back(context);
}

RedisValue Redis::Send(redisContext* context, const std::vector<std::string>& args,
                       int* ioError) const {
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    argv.reserve(args.size());
    lengths.reserve(args.size());
    for (const std::string& arg : args) {
        // These pointers reach into args, which must stay unchanged until the call returns.
        // Passing lengths lets an argument hold spaces or NUL bytes.
        argv.push_back(arg.data());
        lengths.push_back(arg.size());
    }
    auto* reply = static_cast<redisReply*>(
        redisCommandArgv(context, static_cast<int>(argv.size()), argv.data(), lengths.data()));
    if (reply == nullptr) {
        if (ioError != nullptr) {
            *ioError = errno;
        }
        return Failure(context->errstr[0] != '\0' ? context->errstr : "no answer");
    }
    RedisValue value = FromReply(*reply);
    freeReplyObject(reply);
    return value;
}

RedisValue Redis::Command(const std::vector<std::string>& args) {
    bool reused = false;
    std::string error;
    redisContext* context = Take(reused, error);
    if (context == nullptr) {
        return Failure(error);
    }
    int ioError = 0;
    RedisValue value = Send(context, args, &ioError);
    // A pooled connection that Redis closed meanwhile (a restart, an idle time-out) fails at
    // once, and the command goes again on a fresh connection. A time-out is never repeated.
    const int failure = context->err;
    const bool closed = failure == REDIS_ERR_EOF ||
                        (failure == REDIS_ERR_IO && (ioError == ECONNRESET || ioError == EPIPE));
    // A failure on a new connection is final, and so is one of the second attempt.
    if (value.kind == RedisValue::Kind::Failed && reused && closed) {
        redisFree(context);
        // Opens directly instead of calling Take, since other pooled connections may have been
        // closed by the same restart.
        context = Open(error);
        if (context == nullptr) {
            return Failure(error);
        }
        value = Send(context, args, nullptr);
    }
    Give(context);
    return value;
}

RedisValue Redis::Run(const RedisScript& script, const std::vector<std::string>& keys,
                      const std::vector<std::string>& args) {
    // The key count tells Redis where keys end and arguments begin: key "k" and argument "5" give
    // EVALSHA, digest, 1, k, 5.
    std::vector<std::string> command{"EVALSHA", script.Digest(), std::to_string(keys.size())};
    command.insert(command.end(), keys.begin(), keys.end());
    command.insert(command.end(), args.begin(), args.end());
    RedisValue value = Command(command);
    // NOSCRIPT means that nothing ran, so sending again is harmless. Only the first two elements
    // change, and EVAL also caches the script for later EVALSHA calls.
    if (value.kind == RedisValue::Kind::Error && value.text.rfind("NOSCRIPT", 0) == 0) {
        command[0] = "EVAL";
        command[1] = script.Source();
        value = Command(command);
    }
    return value;
}

}  // namespace server
