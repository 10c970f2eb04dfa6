/*
 * Runs two small HTTP servers on bare loopback sockets, one that records raw requests and one that
 * sends an oversized body. Each has a single worker thread that waits briefly for a connection,
 * serves it to the end and then looks at the stop flag, so clients are handled one at a time with
 * one request per connection. Destructors set the flag, join the worker and only then close the
 * sockets, so no descriptor is closed while the thread still uses it. Results pass to the test
 * thread through a mutex in the first server and through atomics in the second.
 */
#include "raw_socket_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/loopback_socket.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace platform_test {
namespace {

using testing_support::ListenOnLoopback;
using testing_support::Readable;

}  // namespace

// Opens a listener to learn a free port and closes it again. The number is not reserved, so use it
// straight away.
int UnusedPort() {
    int port = 0;
    ::close(ListenOnLoopback(&port));
    return port;
}

RawSocketServer::RawSocketServer(std::optional<std::string> reply) : reply_(std::move(reply)) {
    // Listening starts before the thread does, so port_ is set for Url() and a client can connect
    // as soon as the constructor returns.
    listenFd_ = ListenOnLoopback(&port_);
    thread_ = std::thread([this] { Run(); });
}

RawSocketServer::~RawSocketServer() {
    stop_ = true;
    thread_.join();
    // Only the worker adds to this list, and it has been joined, so no lock is needed.
    for (int fd : silentConnections_) {
        ::close(fd);
    }
    ::close(listenFd_);
}

std::string RawSocketServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> RawSocketServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void RawSocketServer::Run() {
    while (!stop_) {
        if (!Readable(listenFd_, 20)) {
            continue;
        }
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        // The request is not read in this mode, so Requests() stays empty.
        if (!reply_) {
            // Silent: keep the connection open so the client waits for an answer.
            silentConnections_.push_back(fd);
            continue;
        }
        // Recorded before the reply goes out, so a client that has its answer will find its
        // request in Requests().
        if (auto request = ReadRequest(fd)) {
            std::lock_guard lock(mutex_);
            requests_.push_back(std::move(*request));
        }
        ::send(fd, reply_->data(), reply_->size(), MSG_NOSIGNAL);
        ::close(fd);
    }
}

// Headers up to the blank line, then as many body bytes as Content-Length says; bounded by a
// deadline so a broken client cannot hang the test.
std::optional<std::string> RawSocketServer::ReadRequest(int fd) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::string data;
    // npos stands for headers that are not complete yet; after that it is the total size to wait
    // for.
    size_t expected = std::string::npos;
    while (std::chrono::steady_clock::now() < deadline) {
        if (expected != std::string::npos && data.size() >= expected) {
            return data;
        }
        if (!Readable(fd, 20)) {
            continue;
        }
        char buffer[4096];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        // The peer closed or the read failed; what arrived so far is returned, even if incomplete.
        if (got <= 0) {
            return data;
        }
        data.append(buffer, static_cast<size_t>(got));
        // The whole buffer is searched each time, so a blank line split between two reads is still
        // found.
        const size_t end = data.find("\r\n\r\n");
        if (end != std::string::npos && expected == std::string::npos) {
            size_t length = 0;
            const size_t at = data.find("\r\nContent-Length: ");
            // A match beyond the headers belongs to the body and is ignored. Without the header
            // the body counts as empty. The 18 below is the length of the searched text, line
            // break included.
            if (at != std::string::npos && at < end) {
                length = std::stoul(data.substr(at + 18));
            }
            // With the blank line found at 120 and a length of 10, the request is complete at 120
            // + 4 + 10 = 134 bytes.
            expected = end + 4 + length;
        }
    }
    return data;
}

FloodServer::FloodServer(std::string header, std::size_t limit)
    : header_(std::move(header)), limit_(limit) {
    listenFd_ = ListenOnLoopback(&port_);
    thread_ = std::thread([this] { Run(); });
}

FloodServer::~FloodServer() {
    stop_ = true;
    thread_.join();
    ::close(listenFd_);
}

std::string FloodServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::size_t FloodServer::BodyBytesSent() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!served_ && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return sent_;
}

void FloodServer::Run() {
    const std::string filler(64 * 1024, 'x');
    while (!stop_) {
        if (!Readable(listenFd_, 20)) {
            continue;
        }
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        char request[4096];
        // The request is read once and thrown away; the wait is bounded so that a client that
        // sends nothing cannot hold the worker.
        if (Readable(fd, 5000)) {
            ::recv(fd, request, sizeof request, 0);
        }
        std::size_t sent = 0;
        // send() returns 0 for an empty header, which would count as closed, so the header must
        // not be empty.
        bool open = ::send(fd, header_.data(), header_.size(), MSG_NOSIGNAL) > 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (open && !stop_ && sent < limit_ && std::chrono::steady_clock::now() < deadline) {
            // Waits for room in short steps, so a client that stops reading cannot keep the loop
            // from seeing the stop flag or the deadline.
            pollfd entry{fd, POLLOUT, 0};
            if (::poll(&entry, 1, 20) <= 0) {
                continue;
            }
            // The last piece is cut to the limit: for 100000 bytes, 65536 and then at most 34464.
            // MSG_NOSIGNAL turns a hang-up into an error instead of a SIGPIPE that would end the
            // test process.
            const ssize_t wrote = ::send(fd, filler.data(), std::min(filler.size(), limit_ - sent),
                                         MSG_NOSIGNAL | MSG_DONTWAIT);
            if (wrote > 0) {
                sent += static_cast<std::size_t>(wrote);
            } else if (wrote < 0 && errno != EAGAIN && errno != EINTR) {
                open = false;  // the client hung up
            }
        }
        ::close(fd);
        // Only the first client is counted. sent_ is stored before served_ because BodyBytesSent()
        // reads it once it sees served_.
        if (!served_) {
            sent_ = sent;
            served_ = true;
        }
    }
}

}  // namespace platform_test
