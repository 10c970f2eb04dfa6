#pragma once
// A named pipe that other processes ask through: each ask is a number on a line of its own.
// A thread of its own waits on the pipe, keeps the latest number and calls `asked` from that
// thread, so the owner polls nothing and can be woken from a sleep. The pipe is made afresh
// (one an earlier run left behind is replaced) and removed when this goes.
//
// The owner keeps the pipe open for reading its whole life, so a writer that opens it
// without blocking succeeds exactly while someone listens; a pipe left by a run that ended
// refuses it (ENXIO). Desktop only.
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace platform {

class AskPipe {
  public:
    AskPipe(std::string path, std::function<void()> asked);
    ~AskPipe();
    AskPipe(const AskPipe&) = delete;
    AskPipe& operator=(const AskPipe&) = delete;

    bool ok() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }

    // The latest number asked since the last call, if one was.
    std::optional<long long> Take();

  private:
    void Listen();

    std::string path_;
    std::function<void()> asked_;
    std::string error_;
    int fd_ = -1;
    std::atomic<bool> asking_{false};
    std::atomic<long long> latest_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace platform
