/*
 * A TaskState owns a coroutine and runs it one step at a time. Each co_await records its wait in
 * the promise through Suspend; ReadyToResume tests that wait, NextDue reports when it may end, and
 * Resume runs the next step. Resume sets the promise's world before each step, because the waits
 * read their clocks through it. Finish destroys the frame, and the empty handle_ it leaves is what
 * marks the task as ended.
 */
#include "engine/task.h"

#include <exception>
#include <stdexcept>

#include "core/log.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/world.h"

namespace engine {

namespace {
// Overwrites the whole wait, due times included, so timed waits must set theirs after this call.
void Suspend(std::coroutine_handle<Task::promise_type> h, std::function<bool()> ready,
             bool endOfFrame = false) {
    auto& p = h.promise();
    p.ready = std::move(ready);
    p.endOfFrame = endOfFrame;
    p.suspendedAtFrame = p.world->time.frameCount;
    p.dueTime = -1;
    p.dueRealtime = -1;
}
}  // namespace

// Time accumulates in double; the tolerance keeps a wait of k fixed steps from
// slipping a frame on rounding.
constexpr double kTimeEpsilon = 1e-6;

TaskState::TaskState(std::coroutine_handle<Task::promise_type> handle, Component* host)
    : handle_(handle), host_(host) {}

TaskState::~TaskState() {
    if (handle_)
        handle_.destroy();
}

void TaskState::Resume() {
    if (!handle_ || running_)
        return;
    // Guards against re-entry: while a step runs, a nested Resume returns at once and Stop only
    // leaves a request.
    running_ = true;
    handle_.promise().world = &host_->world();
    handle_.promise().ready = nullptr;
    handle_.promise().endOfFrame = false;
    handle_.resume();
    running_ = false;
    auto& p = handle_.promise();
    // The promise kept the exception instead of letting it leave the coroutine; it is rethrown
    // here only to read its message.
    if (p.exception) {
        try {
            std::rethrow_exception(p.exception);
        } catch (const std::exception& e) {
            core::Log::Error("Task of '{0}' ended by an error: {1}", host_->entity()->name,
                             e.what());
        } catch (...) {
            core::Log::Error("Task of '{0}' ended by an unknown error", host_->entity()->name);
        }
        Finish();
        return;
    }
    // The final suspend keeps the frame alive after a return, so done() can still be asked before
    // Finish destroys it.
    if (handle_.done() || stopRequested_)
        Finish();
}

void TaskState::Stop() {
    if (!handle_)
        return;
    // Destroying a frame whose step is still executing is undefined behaviour, so Resume finishes
    // the task afterwards.
    if (running_) {
        stopRequested_ = true;
        return;
    }
    Finish();
}

void TaskState::Finish() {
    if (handle_)
        handle_.destroy();
    handle_ = {};
}

TaskState::Due TaskState::NextDue() const {
    Due due;
    // An ended or running task asks for nothing: no time and no frame.
    if (!handle_ || running_)
        return due;
    const auto& p = handle_.promise();
    if (p.dueTime >= 0)
        due.time = p.dueTime;
    else if (p.dueRealtime >= 0)
        due.realtime = p.dueRealtime;
    else
        due.everyFrame = true;
    return due;
}

bool TaskState::WaitsEndOfFrame() const {
    return handle_ && handle_.promise().endOfFrame;
}

bool TaskState::ReadyToResume(long frame) const {
    if (!handle_ || running_)
        return false;
    auto& p = handle_.promise();
    // Checked before the frame number, so this wait can end in the frame it began.
    if (p.endOfFrame)
        return true;
    if (p.suspendedAtFrame >= frame)
        return false;
    // No condition means a plain frame wait: suspended in frame 10, it is ready from frame 11.
    return !p.ready || p.ready();
}

void TaskHandle::await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    // The weak pointer keeps the wait from prolonging the other task's life; an expired one counts
    // as ended.
    auto state = state_;
    Suspend(h, [state] {
        auto s = state.lock();
        return !s || s->Done();
    });
}

void NextFrame::await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    Suspend(h, nullptr);
}

void WaitSeconds::await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    const Time* clock = &h.promise().world->time;
    // At time 2, a wait of 0.35 ends from 2.349999 on.
    double until = clock->time + seconds - kTimeEpsilon;
    Suspend(h, [clock, until] { return clock->time >= until; });
    h.promise().dueTime = until;
}

void WaitRealtime::await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    const Time* clock = &h.promise().world->time;
    double until = clock->realtimeSinceStartup + seconds - kTimeEpsilon;
    Suspend(h, [clock, until] { return clock->realtimeSinceStartup >= until; });
    h.promise().dueRealtime = until;
}

void WaitUntil::await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    // The predicate is copied into the promise, which leaves the awaiter's own intact for another
    // wait.
    Suspend(h, predicate);
}

void EndOfFrame::await_suspend(std::coroutine_handle<Task::promise_type> h) const {
    Suspend(h, nullptr, true);
}

}  // namespace engine
