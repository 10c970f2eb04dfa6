/*
 * Drives many non-blocking IPv4 sockets through one epoll instance. Send stores a request in its
 * Connection, opens the socket if needed and writes what the kernel will take; Run then cycles
 * through due timers, a timeout scan and socket events, which go to OnWritable and OnReadable.
 * Answers and failures reach the caller through Finish, which frees the connection before calling
 * back, so a callback can send the next request at once. The byFd_ map and the epoll set must
 * change together, which Open and Close see to.
 */
#include "http_loop.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace load {

// Outlives its sockets: fd changes with each reopening and is -1 while closed. The objects are
// held by unique_ptr, so the raw pointers in byFd_ stay valid when the vector grows.
struct HttpLoop::Connection {
    int id = 0;
    Target target;
    std::string source;
    int fd = -1;
    bool connecting = false;
    std::string out;
    // Bytes of out already taken by the kernel; a partial write resumes from here.
    size_t sent = 0;
    std::string in;
    // Set by Send and cleared before the callback runs; inFlight_ counts the connections where it
    // is true.
    bool busy = false;
    Done done;
    Clock::time_point started;
    Clock::time_point timeoutAt;
};

namespace {

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
    // The size check comes first because std::equal reads as many characters from b as a has. The
    // casts matter because tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Stops after the last header line without the blank line that ends a head, so Post can add its
// own headers. An empty token leaves out Authorization.
std::string Head(const char* method, const Target& target, const std::string& path,
                 const std::string& token) {
    std::string head = std::string(method) + " " + path + " HTTP/1.1\r\nHost: " + target.Text() +
                       "\r\nUser-Agent: Tile Trio(load)/Linux/loopback(Linux)\r\n";
    if (!token.empty()) {
        head += "Authorization: Bearer " + token + "\r\n";
    }
    return head;
}

}  // namespace

HttpLoop::HttpLoop() : epoll_(epoll_create1(EPOLL_CLOEXEC)) {
    if (epoll_ < 0) {
        throw std::runtime_error("epoll_create1 failed");
    }
}

// Closes the sockets without calling the callbacks of requests still in flight.
HttpLoop::~HttpLoop() {
    for (auto& c : connections_) {
        if (c->fd >= 0) {
            ::close(c->fd);
        }
    }
    ::close(epoll_);
}

std::string HttpLoop::Post(const Target& target, const std::string& path, const std::string& body,
                           const std::string& token, const std::string& sign) {
    // Content-Length counts bytes, so a body of {} is announced as 2.
    return Head("POST", target, path, token) + "Content-Type: application/json\r\nX-Sign: " + sign +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string HttpLoop::Get(const Target& target, const std::string& pathAndQuery,
                          const std::string& token) {
    return Head("GET", target, pathAndQuery, token) + "\r\n";
}

int HttpLoop::AddConnection(const Target& target, const std::string& source) {
    auto c = std::make_unique<Connection>();
    // The id is the index in connections_, the first being 0, and Send looks it up that way.
    // Connections are therefore never removed.
    c->id = static_cast<int>(connections_.size());
    c->target = target;
    c->source = source;
    connections_.push_back(std::move(c));
    return connections_.back()->id;
}

// On failure the new descriptor is closed and c keeps fd at -1, so a later Send can try again.
bool HttpLoop::Open(Connection& c) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const int one = 1;
    // Turns off Nagle's algorithm, which could hold back small writes and distort the measured
    // times.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (!c.source.empty()) {
        // The port stays zero, so the kernel picks a free one on the chosen source address.
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, c.source.c_str(), &local.sin_addr);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            ::close(fd);
            return false;
        }
    }
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<uint16_t>(c.target.port));
    inet_pton(AF_INET, c.target.host.c_str(), &remote.sin_addr);
    const int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote);
    // A non-blocking connect normally reports EINPROGRESS; that is not a failure, and the result
    // arrives later as a writable event.
    if (rc != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return false;
    }
    c.fd = fd;
    c.connecting = rc != 0;
    epoll_event event{};
    event.events = EPOLLIN | (c.connecting ? EPOLLOUT : 0u);
    event.data.fd = fd;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event);
    byFd_[fd] = &c;
    return true;
}

// Does nothing to the request itself: busy and done stay set, so callers follow with Finish. Close
// has to come first, because the callback may send again and needs to find the connection ready to
// reopen.
void HttpLoop::Close(Connection& c) {
    if (c.fd >= 0) {
        epoll_ctl(epoll_, EPOLL_CTL_DEL, c.fd, nullptr);
        // Removed before the descriptor is closed, since the kernel may give the same number to
        // the next socket.
        byFd_.erase(c.fd);
        ::close(c.fd);
    }
    c.fd = -1;
    c.connecting = false;
    c.in.clear();
}

void HttpLoop::Watch(Connection& c) {
    if (c.fd < 0) {
        return;
    }
    epoll_event event{};
    // Epoll is level-triggered here, and an idle socket is nearly always writable. Asking for
    // EPOLLOUT with nothing to write would wake the loop constantly.
    event.events = EPOLLIN | (c.connecting || c.sent < c.out.size() ? EPOLLOUT : 0u);
    event.data.fd = c.fd;
    epoll_ctl(epoll_, EPOLL_CTL_MOD, c.fd, &event);
}

size_t HttpLoop::ConnectAll(std::chrono::milliseconds limit) {
    for (auto& c : connections_) {
        if (c->fd < 0) {
            Open(*c);
        }
    }
    const auto end = Clock::now() + limit;
    epoll_event events[256];
    while (Clock::now() < end) {
        const bool pending = std::any_of(connections_.begin(), connections_.end(),
                                         [](const auto& c) { return c->connecting; });
        if (!pending) {
            break;
        }
        // Waits at most 10 ms at a time so that the limit is checked again even when no event
        // comes.
        const int n = epoll_wait(epoll_, events, 256, 10);
        for (int i = 0; i < n; ++i) {
            auto found = byFd_.find(events[i].data.fd);
            if (found == byFd_.end() || !found->second->connecting) {
                continue;
            }
            Connection& c = *found->second;
            int error = 0;
            socklen_t size = sizeof error;
            // A finished non-blocking connect leaves its result in SO_ERROR; zero means connected.
            getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &error, &size);
            if (error != 0) {
                Close(c);
            } else {
                c.connecting = false;
                Watch(c);
            }
        }
    }
    return OpenConnections();
}

size_t HttpLoop::OpenConnections() const {
    return static_cast<size_t>(std::count_if(connections_.begin(), connections_.end(),
                                             [](const auto& c) { return c->fd >= 0; }));
}

void HttpLoop::Send(int connection, std::string request, std::chrono::milliseconds timeout,
                    Done done) {
    // An id that AddConnection did not return throws std::out_of_range.
    Connection& c = *connections_.at(static_cast<size_t>(connection));
    c.busy = true;
    c.done = std::move(done);
    c.started = Clock::now();
    c.timeoutAt = c.started + timeout;
    c.out = std::move(request);
    c.sent = 0;
    c.in.clear();
    ++inFlight_;
    if (c.fd < 0 && !Open(c)) {
        // Answered from the loop, never from inside the caller's own call.
        After(std::chrono::milliseconds(0), [this, &c] {
            HttpReply reply;
            reply.failure = "connect";
            Finish(c, std::move(reply));
        });
        return;
    }
    // While the connect is pending nothing is written; the writable event in Run starts the
    // sending.
    if (!c.connecting) {
        OnWritable(c);
    }
}

void HttpLoop::After(std::chrono::milliseconds wait, std::function<void()> then) {
    // A multimap lets several timers share one time point, and equal ones run in the order they
    // were added.
    timers_.emplace(Clock::now() + wait, std::move(then));
}

void HttpLoop::Finish(Connection& c, HttpReply reply) {
    // Makes a second completion of the same request harmless, so the callback runs once and
    // inFlight_ drops once.
    if (!c.busy) {
        return;
    }
    c.busy = false;
    --inFlight_;
    reply.micros = std::chrono::duration<double, std::micro>(Clock::now() - c.started).count();
    // Moved out before the call because the callback may Send on this same connection, which would
    // overwrite c.done while it is running.
    Done done = std::move(c.done);
    c.done = nullptr;
    done(reply);
}

void HttpLoop::OnWritable(Connection& c) {
    if (c.connecting) {
        int error = 0;
        socklen_t size = sizeof error;
        getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &error, &size);
        if (error != 0) {
            Close(c);
            HttpReply reply;
            reply.failure = "connect";
            Finish(c, std::move(reply));
            return;
        }
        c.connecting = false;
    }
    while (c.busy && c.sent < c.out.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE
        // that would end the process.
        const ssize_t n = ::send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
        if (n > 0) {
            c.sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            // The kernel buffer is full or the call was interrupted; Watch below keeps EPOLLOUT on
            // for the rest.
            break;
        }
        Close(c);
        HttpReply reply;
        reply.failure = "closed";
        Finish(c, std::move(reply));
        return;
    }
    Watch(c);
}

void HttpLoop::OnReadable(Connection& c) {
    char buffer[16384];
    bool atEnd = false;
    while (true) {
        // Reads until the socket is drained. Zero bytes or any other error counts as the end of
        // the stream.
        const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            c.in.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            break;
        }
        atEnd = true;
        break;
    }
    if (!c.busy) {
        // A keep-alive connection the server ended while it was idle: opened again on use.
        if (atEnd) {
            Close(c);
        }
        c.in.clear();
        return;
    }
    // Tried before the end of stream is treated as a failure, because an answer without a length
    // is complete only when the server closes.
    if (TryParse(c, atEnd)) {
        return;
    }
    if (atEnd) {
        Close(c);
        HttpReply reply;
        reply.failure = "closed";
        Finish(c, std::move(reply));
    }
}

// Returns false while more bytes are needed and leaves c.in untouched, so the next read parses
// again from the start. A malformed start also returns true, since the request is then finished.
bool HttpLoop::TryParse(Connection& c, bool atEnd) {
    const size_t headEnd = c.in.find("\r\n\r\n");
    if (headEnd == std::string::npos) {
        return false;
    }
    HttpReply reply;
    if (c.in.compare(0, 5, "HTTP/") != 0 || c.in.size() < 12) {
        Close(c);
        reply.failure = "malformed";
        Finish(c, std::move(reply));
        return true;
    }
    // In "HTTP/1.1 200" the code starts at offset 9 and ends at 12, hence the minimum size above.
    reply.status = std::atoi(c.in.c_str() + 9);
    // Stays -1 when there is no Content-Length, which differs from a declared length of 0.
    long length = -1;
    bool closeAfter = false;
    size_t at = c.in.find("\r\n") + 2;
    while (at < headEnd) {
        const size_t end = c.in.find("\r\n", at);
        const std::string_view line(c.in.data() + at, end - at);
        const size_t colon = line.find(':');
        if (colon != std::string_view::npos) {
            const std::string_view name = line.substr(0, colon);
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') {
                value.remove_prefix(1);
            }
            if (SameTextIgnoringCase(name, "content-length")) {
                length = std::atol(std::string(value).c_str());
            } else if (SameTextIgnoringCase(name, "connection") &&
                       SameTextIgnoringCase(value, "close")) {
                closeAfter = true;
            }
        }
        at = end + 2;
    }
    const size_t bodyAt = headEnd + 4;
    if (length >= 0) {
        // With headEnd at 80 and a length of 20, the body starts at 84 and the answer is whole at
        // 104 bytes.
        if (c.in.size() < bodyAt + static_cast<size_t>(length)) {
            return false;
        }
        reply.body = c.in.substr(bodyAt, static_cast<size_t>(length));
    } else {
        if (!atEnd) {
            return false;
        }
        reply.body = c.in.substr(bodyAt);
        closeAfter = true;
    }
    // Done before Finish, as the callback may start a new request here. The body was copied out,
    // so clearing the buffer does not touch it.
    if (closeAfter) {
        Close(c);
    } else {
        c.in.clear();
    }
    Finish(c, std::move(reply));
    return true;
}

void HttpLoop::Run(Clock::time_point deadline) {
    epoll_event events[512];
    auto lastScan = Clock::now();
    bool stopping = false;
    while (true) {
        auto now = Clock::now();
        while (!stopping && !timers_.empty() && timers_.begin()->first <= now) {
            // Taken out of the map before it runs, because the callback may add timers itself.
            auto then = std::move(timers_.begin()->second);
            timers_.erase(timers_.begin());
            then();
        }
        // The scan visits every connection, so it runs at most once per 5 ms; a timeout may be
        // noticed that much late. Callbacks run inside the loop and must not call AddConnection,
        // which could move the vector's storage.
        if (now - lastScan >= std::chrono::milliseconds(5)) {
            lastScan = now;
            for (auto& c : connections_) {
                if (c->busy && c->timeoutAt <= now) {
                    Close(*c);
                    HttpReply reply;
                    reply.failure = "timeout";
                    Finish(*c, std::move(reply));
                }
            }
        }
        if (inFlight_ == 0 && timers_.empty()) {
            return;
        }
        if (now >= deadline) {
            // Whatever the callbacks start now is dropped with the rest.
            stopping = true;
            for (auto& c : connections_) {
                if (c->busy) {
                    Close(*c);
                    HttpReply reply;
                    reply.failure = "deadline";
                    Finish(*c, std::move(reply));
                }
            }
            timers_.clear();
            // Requests started by the deadline callbacks are closed here without a callback of
            // their own.
            for (auto& c : connections_) {
                if (c->busy) {
                    c->busy = false;
                    Close(*c);
                }
            }
            inFlight_ = 0;
            return;
        }
        // Rounded up: a wait of under a millisecond would otherwise poll without sleeping.
        int waitMs = 5;
        if (!timers_.empty()) {
            const auto until =
                std::chrono::duration_cast<std::chrono::microseconds>(timers_.begin()->first - now)
                    .count();
            // 1200 microseconds left gives a wait of 2 ms and 300 gives 1. An overdue timer gives
            // 0, and 5 ms is the ceiling so that timeouts keep being scanned.
            waitMs = static_cast<int>(std::clamp<int64_t>((until + 999) / 1000, 0, 5));
        }
        const int n = epoll_wait(epoll_, events, 512, waitMs);
        for (int i = 0; i < n; ++i) {
            const int fd = events[i].data.fd;
            // Looked up by descriptor for each event, since handling an earlier one in the batch
            // may have closed this socket.
            auto found = byFd_.find(fd);
            if (found == byFd_.end()) {
                continue;
            }
            Connection& c = *found->second;
            if ((events[i].events & (EPOLLOUT | EPOLLERR)) != 0) {
                if (c.connecting || c.busy) {
                    OnWritable(c);
                } else {
                    Watch(c);
                }
            }
            // Compared again because OnWritable may have closed the socket, or its callback may
            // have opened another.
            if (c.fd == fd && (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) != 0) {
                OnReadable(c);
            }
        }
    }
}

}  // namespace load
