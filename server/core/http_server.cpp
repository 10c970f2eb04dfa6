/*
 * Serves HTTP through libmicrohttpd: it opens the listening socket, turns the library's callbacks
 * into Request and Response values for one handler, and cuts off clients that miss their deadline.
 * A request gathers in an Exchange that lives from OnUri to OnCompleted, while a Connection holds
 * the deadline from the socket's opening to its end. The library's threads and the reaper thread
 * share the connection set and its deadlines under mutex_. Start binds first, then starts the
 * daemon, then the reaper; Stop ends the reaper before the daemon.
 */
#include "server/core/http_server.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace server {
namespace {

using Clock = std::chrono::steady_clock;

// A body declared larger than this is refused before it is read; one below it but over the
// limit is read and thrown away, so the client is still reading when the 413 comes.
constexpr size_t kLargestDiscardedBody = 1024 * 1024;

// Gives an empty string for a null address or a family other than IPv4 and IPv6, since the buffer
// starts zeroed.
std::string AddressText(const sockaddr* address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address == nullptr) {
        return {};
    }
    if (address->sa_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text,
                  sizeof text);
    } else if (address->sa_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text,
                  sizeof text);
    }
    return text;
}

// Tries the resolved addresses in order and keeps the first that both binds and listens. The
// caller owns the returned descriptor; on -1 only `error` has been set.
int Listen(const std::string& host, int port, bool& ipv6, int& boundPort, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || found == nullptr) {
        error = "cannot resolve " + host;
        return -1;
    }
    int fd = -1;
    for (addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            continue;
        }
        const int one = 1;
        // Lets a restarted server bind its port again while old connections linger in TIME_WAIT.
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, 1024) != 0) {
            ::close(fd);
            fd = -1;
            continue;
        }
        ipv6 = a->ai_family == AF_INET6;
    }
    freeaddrinfo(found);
    if (fd < 0) {
        error = "cannot listen on " + host + ":" + service;
        return -1;
    }
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    // Asks the socket for its port, because with port 0 the system picks one and only the bound
    // address tells which.
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size);
    boundPort =
        ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                          : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    return fd;
}

MHD_Result CollectHeader(void* cls, MHD_ValueKind, const char* key, size_t keySize,
                         const char* value, size_t valueSize) {
    auto* headers = static_cast<std::vector<std::pair<std::string, std::string>>*>(cls);
    headers->emplace_back(std::string(key, keySize),
                          value != nullptr ? std::string(value, valueSize) : std::string());
    return MHD_YES;
}

}  // namespace

// One request being read or answered.
struct HttpServer::Exchange {
    std::string target;  // as sent: path and query, still encoded
    // Tells the library's first call for a request, which carries headers only, from the later
    // ones.
    bool started = false;
    bool tooLarge = false;
    Request request;
};

// The deadline bookkeeping of one TCP connection.
struct HttpServer::Connection {
    int fd = -1;
    // The maximum means no deadline is running: the clock never reaches it.
    Clock::time_point deadline = Clock::time_point::max();
};

struct HttpCallbacks {
    static HttpServer::Connection* Tracked(MHD_Connection* connection) {
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        return info != nullptr ? static_cast<HttpServer::Connection*>(info->socket_context)
                               : nullptr;
    }

    // Runs before the headers are parsed. The returned pointer becomes the `*context` of OnRequest
    // and OnCompleted, and the latter frees it.
    static void* OnUri(void*, const char* uri, MHD_Connection*) {
        auto* exchange = new HttpServer::Exchange;
        exchange->target = uri != nullptr ? uri : "";
        return exchange;
    }

    // The library calls this several times per request: once after the headers, once for each
    // piece of the body, and a last time with a size of zero, when the answer is made.
    static MHD_Result OnRequest(void* self, MHD_Connection* connection, const char*,
                                const char* method, const char*, const char* data, size_t* dataSize,
                                void** context) {
        auto& server = *static_cast<HttpServer*>(self);
        auto* exchange = static_cast<HttpServer::Exchange*>(*context);
        if (exchange == nullptr) {
            return MHD_NO;
        }
        if (!exchange->started) {
            exchange->started = true;
            Request& request = exchange->request;
            request.method = method;
            const std::string& target = exchange->target;
            // Split before decoding, so an encoded question mark stays in the path: "/a%3Fb?x=1"
            // gives the path "/a?b" and the query x=1. Without a '?' substr takes the whole
            // target.
            const size_t question = target.find('?');
            request.path = PercentDecode(target.substr(0, question), false);
            if (question != std::string::npos) {
                request.query = ParseQuery(std::string_view(target).substr(question + 1));
            }
            MHD_get_connection_values_n(connection, MHD_HEADER_KIND, CollectHeader,
                                        &request.headers);
            const MHD_ConnectionInfo* info =
                MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
            request.clientAddress = AddressText(info != nullptr ? info->client_addr : nullptr);
            const auto declared = request.Header("Content-Length");
            // A declared 2000000 bytes is refused here, before the handler or the body is touched.
            // 100000 bytes passes and, under the default limit of 65536, is discarded piece by
            // piece below. A chunked body declares no length, so only that later check bounds it.
            if (declared && std::strtoull(declared->c_str(), nullptr, 10) > kLargestDiscardedBody) {
                Response response;
                Fail(response, 413, "body too large");
                server.SetDeadline(Tracked(connection), false);
                return Queue(connection, response);
            }
            return MHD_YES;
        }
        if (*dataSize > 0) {
            std::string& body = exchange->request.body;
            // With a limit of 65536, 60000 bytes held and 6000 arriving make 66000, so the body is
            // dropped. The flag must stay set: the cleared body would otherwise accept the next
            // small piece and reach the handler with its start missing. Setting the size to zero
            // tells the library the piece was consumed, in either case.
            if (!exchange->tooLarge && body.size() + *dataSize <= server.limits_.maxBodyBytes) {
                body.append(data, *dataSize);
            } else {
                exchange->tooLarge = true;
                body.clear();
            }
            *dataSize = 0;
            return MHD_YES;
        }
        // The whole request is in: from here on only the answer's own pace matters.
        server.SetDeadline(Tracked(connection), false);
        Response response;
        if (exchange->tooLarge) {
            Fail(response, 413, "body too large");
        } else {
            server.Dispatch(*exchange, response);
        }
        return Queue(connection, response);
    }

    static MHD_Result Queue(MHD_Connection* connection, const Response& answer) {
        // The body is copied because `answer` is a local of the caller and is gone before the
        // library has finished sending.
        MHD_Response* response = MHD_create_response_from_buffer(
            answer.body.size(), const_cast<char*>(answer.body.data()), MHD_RESPMEM_MUST_COPY);
        if (response == nullptr) {
            return MHD_NO;
        }
        MHD_add_response_header(response, "Content-Type", answer.contentType.c_str());
        for (const auto& [name, value] : answer.headers) {
            MHD_add_response_header(response, name.c_str(), value.c_str());
        }
        const MHD_Result queued =
            MHD_queue_response(connection, static_cast<unsigned>(answer.status), response);
        // Drops only this function's reference; a queued response is kept alive by the library
        // until it is sent.
        MHD_destroy_response(response);
        return queued;
    }

    static void OnCompleted(void* self, MHD_Connection* connection, void** context,
                            MHD_RequestTerminationCode) {
        delete static_cast<HttpServer::Exchange*>(*context);
        *context = nullptr;
        // The next request's deadline runs from this answer.
        static_cast<HttpServer*>(self)->SetDeadline(Tracked(connection), true);
    }

    static void OnConnection(void* self, MHD_Connection* connection, void** state,
                             MHD_ConnectionNotificationCode code) {
        auto& server = *static_cast<HttpServer*>(self);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            auto* tracked = new HttpServer::Connection;
            const MHD_ConnectionInfo* info =
                MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
            tracked->fd = info != nullptr ? info->connect_fd : -1;
            // The first deadline runs from the opening, so a client that connects and sends
            // nothing is cut off too.
            tracked->deadline = Clock::now() + server.limits_.requestDeadline;
            std::lock_guard lock(server.mutex_);
            server.connections_.insert(tracked);
            *state = tracked;
            return;
        }
        // Called before the library closes the socket, so the reaper never touches a number
        // that already belongs to a newer connection.
        auto* tracked = static_cast<HttpServer::Connection*>(*state);
        {
            // Erased under the lock and before the delete, so Reap, which walks the set under the
            // same lock, never meets a freed Connection.
            std::lock_guard lock(server.mutex_);
            server.connections_.erase(tracked);
        }
        delete tracked;
        *state = nullptr;
    }
};

HttpServer::HttpServer(Handler handler, HttpLimits limits)
    : handler_(std::move(handler)), limits_(limits) {}

HttpServer::~HttpServer() {
    Stop();
}

void HttpServer::Dispatch(Exchange& exchange, Response& response) {
    try {
        handler_(exchange.request, response);
    } catch (const std::exception&) {
        // Starts over, so no header or body part set before the throw reaches the client.
        response = Response{};
        Fail(response, 500, "internal error");
    }
}

void HttpServer::SetDeadline(Connection* connection, bool running) {
    if (connection == nullptr) {
        return;
    }
    std::lock_guard lock(mutex_);
    connection->deadline =
        running ? Clock::now() + limits_.requestDeadline : Clock::time_point::max();
}

bool HttpServer::Start(const std::string& host, int port, std::string& error) {
    if (daemon_ != nullptr) {
        error = "already running";
        return false;
    }
    bool ipv6 = false;
    const int listenFd = Listen(host, port, ipv6, port_, error);
    if (listenFd < 0) {
        return false;
    }
    // The library's own time-out counts idleness; it still closes a client that stops
    // reading its answer. The total deadline on requests is the reaper's.
    const auto idleSeconds =
        static_cast<unsigned>(std::max<int64_t>(1, (limits_.requestDeadline.count() + 999) / 1000));
    // The IPv6 flag below must match the family of the socket, which is opened here and handed
    // over ready to accept.
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_ITC;
    if (ipv6) {
        flags |= MHD_USE_IPv6;
    }
    // The idle time-out is in whole seconds, rounded up: 1500 ms gives 2. It is at least 1,
    // because 0 would switch the library's time-out off.
    daemon_ = MHD_start_daemon(
        flags, 0, nullptr, nullptr, &HttpCallbacks::OnRequest, this, MHD_OPTION_LISTEN_SOCKET,
        listenFd, MHD_OPTION_THREAD_POOL_SIZE, std::max(1u, limits_.threads),
        MHD_OPTION_CONNECTION_LIMIT, limits_.maxConnections, MHD_OPTION_PER_IP_CONNECTION_LIMIT,
        limits_.connectionsPerAddress, MHD_OPTION_CONNECTION_TIMEOUT, idleSeconds,
        MHD_OPTION_URI_LOG_CALLBACK, &HttpCallbacks::OnUri, this, MHD_OPTION_NOTIFY_COMPLETED,
        &HttpCallbacks::OnCompleted, this, MHD_OPTION_NOTIFY_CONNECTION,
        &HttpCallbacks::OnConnection, this, MHD_OPTION_END);
    if (daemon_ == nullptr) {
        ::close(listenFd);
        error = "cannot start serving on " + host + ":" + std::to_string(port_);
        port_ = -1;
        return false;
    }
    // Cleared before the thread exists, so a server that was stopped can start again and the new
    // reaper does not quit at once.
    stopping_ = false;
    reaper_ = std::thread([this] { Reap(); });
    return true;
}

// Holds the lock except while waiting. The deadlines are polled, so a connection may outlive its
// own by about 100 ms; an early wake-up merely costs one more pass.
void HttpServer::Reap() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        wake_.wait_for(lock, std::chrono::milliseconds(100));
        const auto now = Clock::now();
        for (Connection* connection : connections_) {
            if (connection->deadline <= now) {
                // Counted first: whoever sees the connection end also sees it counted.
                ++deadlineClosures_;
                // The library sees the end of the stream at once and closes the connection
                // itself, in its own thread.
                ::shutdown(connection->fd, SHUT_RDWR);
                // Keeps the next passes from counting and shutting down the same connection again
                // while the library is still closing it.
                connection->deadline = Clock::time_point::max();
            }
        }
    }
}

// Does nothing when the server is not running, so the destructor may follow an explicit call. The
// lock is released before the join, since Reap needs it to see `stopping_`, and is not held while
// the daemon stops, since the callbacks for closing connections take it.
void HttpServer::Stop() {
    if (daemon_ == nullptr) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    reaper_.join();
    MHD_stop_daemon(daemon_);
    daemon_ = nullptr;
}

}  // namespace server
