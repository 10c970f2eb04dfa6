#pragma once
// Replaces files through AtomicWriteFile on a thread of its own, so the thread that saves
// never waits for a disk. Each channel (one per saving object) holds at most one write that
// has not started: a newer one handed over meanwhile takes its place, since only the newest
// content is worth the disk's time. Destroying the writer finishes every write handed over.
//
// The writer thread never logs: the outcomes wait for their channel's owner to take them, on
// its own thread. In the browser there is no thread: a write runs inside `Write`, and its
// outcome waits all the same.
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class BackgroundFileWriter {
  public:
    using Channel = std::size_t;
    // One finished write.
    struct Outcome {
        std::filesystem::path path;
        bool ok = true;
        std::string error;  // AtomicWriteFile's, when not ok
    };

    BackgroundFileWriter();
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    Channel Open();
    // Hands `bytes` over to replace `path`. Buffers are swapped, not copied: `bytes` comes back
    // empty but with the capacity of an earlier write's buffer, for the next save to fill.
    void Write(Channel channel, const std::filesystem::path& path, std::string& bytes);
    // Whether a write of the channel waits or runs.
    bool Busy(Channel channel) const;
    // Returns once no write of the channel waits or runs.
    void Wait(Channel channel);
    // Appends to `out` the outcomes of the channel's writes finished since the last call,
    // oldest first. A write that a newer one replaced before it started has none.
    void TakeOutcomes(Channel channel, std::vector<Outcome>& out);

  private:
    struct Slot {
        std::filesystem::path queuedPath;
        std::string queued;
        bool hasQueued = false;
        bool writing = false;
        std::filesystem::path writingPath;
        std::string writingBytes;  // touched by the writer thread alone while `writing`
        std::vector<Outcome> outcomes;
    };

    void Run();
    // Writes what `slot` holds; called with `lock` held, returns with it held.
    void WriteQueued(Slot& slot, std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    std::condition_variable work_;  // a write was handed over, or the writer stops
    std::condition_variable done_;  // a write finished
    std::vector<std::unique_ptr<Slot>> slots_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace platform
