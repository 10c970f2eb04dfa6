/*
 * Passes file contents from the saving threads to one writer thread. Write swaps the bytes into
 * the channel's slot, Run picks a slot with something queued, and WriteQueued saves it with the
 * lock released and records the outcome. One mutex guards all slots, except the buffer and path
 * being written.
 */
#include "platform/background_file_writer.h"

#include <utility>

#include "platform/file_io.h"

namespace platform {

BackgroundFileWriter::BackgroundFileWriter() {
#ifndef __EMSCRIPTEN__
    thread_ = std::thread([this] { Run(); });
#endif
}

BackgroundFileWriter::~BackgroundFileWriter() {
    {
        // Set under the lock, so the writer cannot miss it between its check of `stop_` and its
        // wait.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    work_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

BackgroundFileWriter::Channel BackgroundFileWriter::Open() {
    std::lock_guard lock(mutex_);
    // Held by pointer, so a slot stays in place when the list grows while the writer is using it
    // unlocked.
    slots_.push_back(std::make_unique<Slot>());
    return slots_.size() - 1;
}

void BackgroundFileWriter::Write(Channel channel, const std::filesystem::path& path,
                                 std::string& bytes) {
    std::unique_lock lock(mutex_);
    // A channel that Open never returned makes `at` throw.
    Slot& slot = *slots_.at(channel);
    // The buffer given back is either a write that never started (its content is older than
    // this one's) or one the writer has finished with.
    slot.queued.swap(bytes);
    slot.queuedPath = path;
    slot.hasQueued = true;
    bytes.clear();
#ifdef __EMSCRIPTEN__
    WriteQueued(slot, lock);
#else
    lock.unlock();
    work_.notify_one();
#endif
}

bool BackgroundFileWriter::Busy(Channel channel) const {
    std::lock_guard lock(mutex_);
    const Slot& slot = *slots_.at(channel);
    return slot.hasQueued || slot.writing;
}

void BackgroundFileWriter::Wait(Channel channel) {
    std::unique_lock lock(mutex_);
    const Slot& slot = *slots_.at(channel);
    done_.wait(lock, [&] { return !slot.hasQueued && !slot.writing; });
}

void BackgroundFileWriter::TakeOutcomes(Channel channel, std::vector<Outcome>& out) {
    std::lock_guard lock(mutex_);
    Slot& slot = *slots_.at(channel);
    for (Outcome& outcome : slot.outcomes)
        out.push_back(std::move(outcome));
    slot.outcomes.clear();
}

// Scans from the first slot after every write, so lower channels go first. Rescanning after each
// wake also makes a stray wake-up harmless.
void BackgroundFileWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        Slot* next = nullptr;
        for (const auto& slot : slots_)
            if (slot->hasQueued) {
                next = slot.get();
                break;
            }
        if (next != nullptr) {
            WriteQueued(*next, lock);
            continue;
        }
        // Stopping only once nothing waits: every save handed over reaches the disk.
        if (stop_)
            return;
        work_.wait(lock);
    }
}

void BackgroundFileWriter::WriteQueued(Slot& slot, std::unique_lock<std::mutex>& lock) {
    // The swap leaves the previous write's buffer in `queued`, which the next Write hands back to
    // its caller for reuse.
    slot.writingBytes.swap(slot.queued);
    slot.writingPath.swap(slot.queuedPath);
    // Both flags change under one hold of the lock, so Busy and Wait never see a gap between
    // queued and writing.
    slot.hasQueued = false;
    slot.writing = true;
    // Released for the slow part, so that Write can queue newer content meanwhile.
    lock.unlock();
    Outcome outcome;
    outcome.ok = AtomicWriteFile(slot.writingPath, slot.writingBytes, &outcome.error);
    lock.lock();
    outcome.path = slot.writingPath;
    // Stored before `writing` is cleared, so after Wait returns the outcome is there to take.
    slot.outcomes.push_back(std::move(outcome));
    slot.writing = false;
    done_.notify_all();
}

}  // namespace platform
