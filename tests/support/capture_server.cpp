/*
 * Runs a small HTTP server on its own thread, so a test can see what a client sent and choose the
 * answer. Run accepts one connection at a time, reads the request, splits it, stores it and sends
 * a single reply before closing. The stored requests and queued replies are shared with the test
 * thread under one mutex. The silent connections belong to the server thread until the destructor
 * has joined it.
 */
#include "support/capture_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/loopback_socket.h"

#include <chrono>
#include <stdexcept>

namespace testing_support {
namespace {

// Headers, then Content-Length body bytes; bounded so a broken client cannot hang a test.
std::string ReadRaw(int fd) {
    // One limit for the whole request, not for each read, so a client that trickles bytes cannot
    // extend it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::string data;
    size_t expected = std::string::npos;
    while (std::chrono::steady_clock::now() < deadline) {
        if (expected != std::string::npos && data.size() >= expected)
            break;
        // Waits in short slices so that the deadline is checked again even when nothing arrives.
        if (!Readable(fd, 20))
            continue;
        char buffer[4096];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        // Zero means the client closed and a negative result is an error; either way the bytes
        // received so far are returned.
        if (got <= 0)
            break;
        data.append(buffer, static_cast<size_t>(got));
        // Searches all the data, because the blank line may be split between two reads.
        const size_t end = data.find("\r\n\r\n");
        if (end != std::string::npos && expected == std::string::npos) {
            size_t length = 0;
            // Counts only when found before the end of the headers, so the same text in a body is
            // ignored. The 18 skips the line break, the name, the colon and the space. If the
            // headers end at 60 and the length is 5, reading stops at 60 + 4 + 5 = 69 bytes;
            // without the header it stops at 64.
            const size_t at = data.find("\r\nContent-Length: ");
            if (at != std::string::npos && at < end)
                length = std::stoul(data.substr(at + 18));
            expected = end + 4 + length;
        }
    }
    return data;
}

CapturedRequest Split(const std::string& raw) {
    CapturedRequest request;
    request.raw = raw;
    // If the blank line never came, everything received is treated as headers and the body stays
    // empty.
    const size_t end = raw.find("\r\n\r\n");
    const std::string head = raw.substr(0, end);
    if (end != std::string::npos)
        request.body = raw.substr(end + 4);
    size_t at = 0;
    bool first = true;
    // The last line has no line break after it, so next becomes the size of the head and the step
    // of 2 then ends the loop.
    while (at <= head.size()) {
        size_t next = head.find("\r\n", at);
        if (next == std::string::npos)
            next = head.size();
        const std::string line = head.substr(at, next - at);
        if (first) {
            request.requestLine = line;
            first = false;
        } else if (!line.empty()) {
            // "Host: a" has its colon at 4 and its value at 6. A line without a colon is kept
            // whole as a name with an empty value, and a value of spaces only also becomes empty.
            const size_t colon = line.find(':');
            const size_t valueAt = colon == std::string::npos
                                       ? std::string::npos
                                       : line.find_first_not_of(' ', colon + 1);
            std::string value = valueAt == std::string::npos ? "" : line.substr(valueAt);
            request.headers.emplace_back(line.substr(0, colon), value);
        }
        at = next + 2;
    }
    return request;
}

}  // namespace

std::vector<std::string> CapturedRequest::HeaderNames() const {
    std::vector<std::string> names;
    for (const auto& [name, value] : headers)
        names.push_back(name);
    return names;
}

// Compares names exactly, including case, and returns the first of any duplicates.
std::optional<std::string> CapturedRequest::Header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (key == name)
            return value;
    return std::nullopt;
}

// Takes what lies between the first and last space: in "POST /login HTTP/1.1" these are at 4 and
// 11, giving the 6 characters of "/login". Fewer than two spaces give an empty path.
std::string CapturedRequest::Path() const {
    const size_t a = requestLine.find(' ');
    const size_t b = requestLine.rfind(' ');
    return a == std::string::npos || b <= a ? "" : requestLine.substr(a + 1, b - a - 1);
}

// Learns a port number by listening on it, then closes the socket.
int UnusedPort() {
    int port = 0;
    ::close(ListenOnLoopback(&port));
    return port;
}

// The length is counted from the body, and the close header matches Run, which ends the connection
// after one reply.
std::string CaptureServer::Response(int status, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + " Reply\r\nContent-Type: application/json\r\n" +
           "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}

CaptureServer::CaptureServer(std::optional<std::string> defaultBody, int defaultStatus)
    : defaultBody_(std::move(defaultBody)), defaultStatus_(defaultStatus) {
    // The socket listens before the thread starts, so Url already has its port and clients can
    // connect once the constructor returns.
    listenFd_ = ListenOnLoopback(&port_);
    thread_ = std::thread([this] { Run(); });
}

CaptureServer::CaptureServer(RawReply reply) : raw_(std::move(reply.bytes)) {
    listenFd_ = ListenOnLoopback(&port_);
    thread_ = std::thread([this] { Run(); });
}

CaptureServer::~CaptureServer() {
    // The thread must have finished before any socket is closed, since it uses both the listening
    // socket and the silent list.
    stop_ = true;
    thread_.join();
    for (int fd : silent_)
        ::close(fd);
    ::close(listenFd_);
}

void CaptureServer::QueueReply(int status, std::string body) {
    std::lock_guard lock(mutex_);
    queued_.emplace_back(status, std::move(body));
}

std::string CaptureServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// Returns a copy made under the lock, so the test can go through it while the server adds more.
std::vector<CapturedRequest> CaptureServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

int CaptureServer::CountPath(const std::string& pathPrefix) const {
    int count = 0;
    for (const CapturedRequest& r : Requests())
        if (r.Path().rfind(pathPrefix, 0) == 0)
            ++count;
    return count;
}

void CaptureServer::Run() {
    while (!stop_) {
        // Gives up after a short wait so that the stop flag is seen even when nobody connects.
        if (!Readable(listenFd_, 10))
            continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // The connection is kept open, because closing it would end the client's wait. Nothing is
        // read or stored, so Requests stays empty in this mode.
        if (!defaultBody_ && !raw_) {
            silent_.push_back(fd);
            continue;
        }
        CapturedRequest request = Split(ReadRaw(fd));
        std::string reply;
        {
            // The request is stored before the reply goes out, so a client that has its answer
            // will find its request listed. A raw reply comes before queued ones, and the default
            // is used last.
            std::lock_guard lock(mutex_);
            requests_.push_back(std::move(request));
            if (raw_) {
                reply = *raw_;
            } else if (!queued_.empty()) {
                reply = Response(queued_.front().first, queued_.front().second);
                queued_.pop_front();
            } else {
                reply = Response(defaultStatus_, *defaultBody_);
            }
        }
        ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::close(fd);
    }
}

}  // namespace testing_support
