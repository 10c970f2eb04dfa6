#pragma once
// Frame tasks: C++20 coroutines hosted by a component.
//
//   Task IeDestroy(std::vector<Cell*> cells) { ...; co_await WaitSeconds{0.35f}; ... }
//   StartTask(IeDestroy(cells));
//
// The first step runs inside `StartTask`, up to the first `co_await`. Later steps resume
// from the frame loop, never in the frame in which the task waited (end-of-frame waits
// excepted). A task ends when it returns, when it is stopped, when its host's entity is
// hidden or destroyed, or when an exception escapes a step (logged at error level).
// Write tasks as member functions taking parameters by value.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "engine/coroutine.h"

namespace engine {

class Component;
class World;

class Task {
  public:
    struct promise_type {
        Task get_return_object() {
            return Task(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }

        std::function<bool()> ready;  // the wait: resume once it holds
        bool endOfFrame = false;      // resume in the end-of-frame phase instead
        long suspendedAtFrame = -1;
        // A timed wait's end on the game clock or the real one (negative: not timed), so
        // an idle loop knows how long it may sleep.
        double dueTime = -1;
        double dueRealtime = -1;
        World* world = nullptr;  // the host's, whose clocks the waits read
        std::exception_ptr exception;
    };

    Task() = default;
    explicit Task(std::coroutine_handle<promise_type> h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Task() { Reset(); }

    std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }

  private:
    void Reset() {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }
    std::coroutine_handle<promise_type> handle_;
};

// One running task: owns the coroutine frame until the task ends.
class TaskState {
  public:
    TaskState(std::coroutine_handle<Task::promise_type> handle, Component* host);
    ~TaskState();

    bool Done() const { return !handle_; }
    Component* host() const { return host_; }
    // Runs the next step. Ends the task when it returned, threw or was stopped meanwhile.
    void Resume();
    // Ends the task; a task stopped from inside its own step ends when that step returns.
    void Stop();
    bool WaitsEndOfFrame() const;
    // When the task wants to run next: at a time on one of the clocks, or every frame
    // (a frame wait, a condition, another task).
    struct Due {
        double time = -1;
        double realtime = -1;
        bool everyFrame = false;
    };
    Due NextDue() const;
    bool ReadyToResume(long frame) const;

  private:
    friend class World;
    void Finish();
    std::coroutine_handle<Task::promise_type> handle_;
    Component* host_;
    bool running_ = false;
    bool stopRequested_ = false;
    std::uint64_t sequence_ = 0;  // set by the world when the task starts
};

// A handle to a started task; empty once the task has ended.
class TaskHandle {
  public:
    TaskHandle() = default;
    explicit TaskHandle(std::weak_ptr<TaskState> state) : state_(std::move(state)) {}
    bool IsRunning() const {
        auto s = state_.lock();
        return s && !s->Done();
    }
    void Stop() {
        if (auto s = state_.lock())
            s->Stop();
    }
    bool operator==(const TaskHandle& o) const {
        return !state_.owner_before(o.state_) && !o.state_.owner_before(state_);
    }

    // `co_await handle;` waits for the other task to end.
    bool await_ready() const { return !IsRunning(); }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) const;
    void await_resume() const {}

  private:
    std::weak_ptr<TaskState> state_;
};

struct NextFrame {
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) const;
    void await_resume() const {}
};

// Seconds of scaled game time.
struct WaitSeconds {
    float seconds;
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) const;
    void await_resume() const {}
};

// Seconds of real time, whatever the time scale.
struct WaitRealtime {
    float seconds;
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) const;
    void await_resume() const {}
};

// Checked once a frame from the next frame on. g++ 12 destroys some co_await temporaries
// twice, which a WaitUntil temporary holding an owning capture does not survive: make the
// awaiter a named local (`WaitUntil wait{pred}; co_await wait;`, reusable in a loop), or
// let the predicate capture plain pointers only.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) const;
    void await_resume() const {}
};

struct EndOfFrame {
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) const;
    void await_resume() const {}
};

}  // namespace engine
