/*
 * Plays a server whose reply runs on far past what a client should accept, and measures how much
 * the client took. The constructor opens a loopback socket and starts a thread in Run, which
 * serves one connection at a time until the destructor raises stop_. The first connection's count
 * goes through sent_ and served_ to BodyBytesSent, which the test thread calls.
 */
#include "flood_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "support/loopback_socket.h"

namespace platform_test {

using testing_support::ListenOnLoopback;
using testing_support::Readable;

FloodServer::FloodServer(std::string header, std::size_t limit)
    : header_(std::move(header)), limit_(limit) {
    listenFd_ = ListenOnLoopback(&port_);
    thread_ = std::thread([this] { Run(); });
}

FloodServer::~FloodServer() {
    // Run checks stop_ between short waits, so the join ends soon. The socket is closed only after
    // it, since Run still polls listenFd_ until then.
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
        if (Readable(fd, 5000)) {
            ::recv(fd, request, sizeof request, 0);
        }
        std::size_t sent = 0;
        bool open = ::send(fd, header_.data(), header_.size(), MSG_NOSIGNAL) > 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (open && !stop_ && sent < limit_ && std::chrono::steady_clock::now() < deadline) {
            // The 20 ms wait brings the loop back to stop_ and the deadline even when the client
            // has stopped reading and its buffers are full.
            pollfd entry{fd, POLLOUT, 0};
            if (::poll(&entry, 1, 20) <= 0) {
                continue;
            }
            const ssize_t wrote = ::send(fd, filler.data(), std::min(filler.size(), limit_ - sent),
                                         MSG_NOSIGNAL | MSG_DONTWAIT);
            if (wrote > 0) {
                sent += static_cast<std::size_t>(wrote);
            } else if (wrote < 0 && errno != EAGAIN && errno != EINTR) {
                open = false;  // the client hung up
            }
        }
        ::close(fd);
        if (!served_) {
            // Stored before served_, so a reader that sees served_ set also sees the final count.
            sent_ = sent;
            served_ = true;
        }
    }
}

}  // namespace platform_test
