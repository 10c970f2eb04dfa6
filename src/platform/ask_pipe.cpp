/*
 * Receives numbers through a named pipe on a thread of its own. Listen gathers bytes into lines,
 * stores each valid number in `latest_`, then raises `asking_` and calls the callback; Take lowers
 * the flag and reads the number. The two sides share only atomics, so neither waits for the other.
 */
#include "platform/ask_pipe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>

namespace platform {

// On failure `fd_` stays -1, no thread starts and `error_` holds the reason.
AskPipe::AskPipe(std::string path, std::function<void()> asked)
    : path_(std::move(path)), asked_(std::move(asked)) {
    ::unlink(path_.c_str());
    if (::mkfifo(path_.c_str(), 0600) != 0) {
        error_ = path_ + ": " + std::strerror(errno);
        return;
    }
    // Read and write: the pipe never reads as ended while no writer has it open, and the
    // owner can write to it to stop the thread.
    fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = path_ + ": " + std::strerror(errno);
        ::unlink(path_.c_str());
        return;
    }
    thread_ = std::thread([this] { Listen(); });
}

AskPipe::~AskPipe() {
    if (fd_ < 0)
        return;
    // Set before the write: a thread woken first could find it false, block in `read` again and
    // leave the join waiting forever.
    stop_ = true;
    const char wake = '\n';
    while (::write(fd_, &wake, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
    ::close(fd_);
    ::unlink(path_.c_str());
}

std::optional<long long> AskPipe::Take() {
    // The acquire pairs with the release in Listen, so a raised flag guarantees that its number is
    // visible.
    if (!asking_.exchange(false, std::memory_order_acquire))
        return std::nullopt;
    return latest_.load(std::memory_order_relaxed);
}

void AskPipe::Listen() {
    // No number has more digits than this: a longer line is no ask, dropped whole.
    constexpr std::size_t kLongestAsk = 24;
    // Kept across reads, as a line may arrive in pieces.
    std::string line;
    bool overlong = false;
    char buffer[256];
    while (!stop_) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        bool asked = false;
        for (ssize_t i = 0; i < got; ++i) {
            if (buffer[i] != '\n') {
                line += buffer[i];
                // The flag lasts until the newline, so the tail is not taken for a number: of 30
                // digits, 25 are cleared here and the last 5 are dropped at the line's end.
                if (line.size() > kLongestAsk) {
                    line.clear();
                    overlong = true;
                }
                continue;
            }
            long long number = 0;
            const char* end = line.data() + line.size();
            const auto [at, ec] = std::from_chars(line.data(), end, number);
            // The whole line must parse: "12x" and numbers too large for a long long are ignored.
            if (!overlong && !line.empty() && ec == std::errc() && at == end) {
                latest_.store(number, std::memory_order_relaxed);
                asked = true;
            }
            line.clear();
            overlong = false;
        }
        // One call per read: "3" and "7" arriving together leave 7. The wake-up newline may
        // complete a half-received line, which must not call the owner during its destruction.
        if (asked && !stop_) {
            asking_.store(true, std::memory_order_release);
            if (asked_)
                asked_();
        }
    }
}

}  // namespace platform
