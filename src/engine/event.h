#pragma once
// Observer lists and bound events.
//
// Every subscription says who it belongs to, so a handler never outlives its observer:
//   - `Subscribe(owner, &Owner::Method)` and `Subscribe(owner, fn)` take an engine object as
//     the owner; once the owner is destroyed its handlers are skipped and dropped, even while
//     its memory still stands. `Unsubscribe` with the same owner (and method) removes one.
//   - `Subscribe(fn)` is for anything that is not an engine object: it returns a
//     `Subscription` that removes the handler when it goes. Keep it in the observer, beside
//     what the handler touches.
// A raise walks a snapshot: handlers added during a raise are called from the next raise on;
// handlers removed during a raise are not called again, even later in the same raise.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/object.h"

namespace engine {

namespace detail {
struct HandlerState {
    bool removed = false;
};
}  // namespace detail

// Ends its subscription when it goes or is reset; it may outlive the event.
class [[nodiscard]] Subscription {
  public:
    Subscription() = default;
    explicit Subscription(std::weak_ptr<detail::HandlerState> state) : state_(std::move(state)) {}
    Subscription(Subscription&& o) noexcept = default;
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            state_ = std::move(o.state_);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (auto s = state_.lock())
            s->removed = true;
        state_.reset();
    }
    bool Active() const {
        auto s = state_.lock();
        return s && !s->removed;
    }

  private:
    std::weak_ptr<detail::HandlerState> state_;
};

template <class... Args>
class Event {
  public:
    using Fn = std::function<void(Args...)>;

    template <class C>
    void Subscribe(C* owner, void (C::*method)(Args...)) {
        static_assert(std::is_base_of_v<Object, C>,
                      "an observer that is not an engine object subscribes with Subscribe(fn) "
                      "and keeps the Subscription");
        auto h = Add(owner, [owner, method](Args... a) { (owner->*method)(a...); });
        h->method = MethodKey(method);
    }
    template <class C>
    void Unsubscribe(C* owner, void (C::*method)(Args...)) {
        RemoveLast(owner, MethodKey(method));
    }
    // A handler without a member function, dropped with `owner`; `Unsubscribe(owner)`
    // removes the most recent one of that owner.
    void Subscribe(const Object* owner, Fn fn) { Add(owner, std::move(fn)); }
    void Unsubscribe(const Object* owner) { RemoveLast(owner, {}); }
    // A handler whose life is the returned guard's.
    Subscription Subscribe(Fn fn) {
        auto h = std::make_shared<Handler>();
        h->fn = std::move(fn);
        Keep(h);
        return Subscription(h);
    }

    void Raise(Args... args) {
        auto snapshot = handlers_;
        for (auto& h : snapshot) {
            if (h->removed)
                continue;
            if (h->alive && !*h->alive) {
                h->removed = true;
                continue;
            }
            h->fn(args...);
        }
        Compact();
    }
    void Clear() {
        for (auto& h : handlers_)
            h->removed = true;
        handlers_.clear();
    }
    int Count() const {
        return static_cast<int>(
            std::count_if(handlers_.begin(), handlers_.end(),
                          [](const auto& h) { return !h->removed && !(h->alive && !*h->alive); }));
    }
    bool Empty() const { return Count() == 0; }

  private:
    struct Handler : detail::HandlerState {
        const Object* owner = nullptr;
        std::vector<unsigned char> method;
        std::shared_ptr<bool> alive;
        Fn fn;
    };
    std::shared_ptr<Handler> Add(const Object* owner, Fn fn) {
        auto h = std::make_shared<Handler>();
        h->owner = owner;
        if (owner)
            h->alive = owner->AliveFlag();
        h->fn = std::move(fn);
        Keep(h);
        return h;
    }
    void Keep(std::shared_ptr<Handler> h) {
        Compact();
        handlers_.push_back(std::move(h));
    }
    template <class M>
    static std::vector<unsigned char> MethodKey(M method) {
        std::vector<unsigned char> bytes(sizeof(M));
        std::memcpy(bytes.data(), &method, sizeof(M));
        return bytes;
    }
    // A handler subscribed twice goes one subscription at a time, the most recent first.
    void RemoveLast(const Object* owner, const std::vector<unsigned char>& method) {
        if (owner == nullptr)
            return;
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
            if ((*it)->owner == owner && (*it)->method == method && !(*it)->removed) {
                (*it)->removed = true;
                handlers_.erase(std::next(it).base());
                return;
            }
        }
    }
    void Compact() {
        std::erase_if(handlers_, [](const auto& h) { return h->removed; });
    }
    std::vector<std::shared_ptr<Handler>> handlers_;
};

// Callbacks wired when a scene is built, invoked by the code to drive views, sounds and
// animations.
template <class... Args>
class BoundEvent {
  public:
    using Fn = std::function<void(Args...)>;
    void AddListener(Fn fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    void Invoke(Args... args) const {
        auto snapshot = listeners_;
        for (auto& fn : snapshot)
            fn(args...);
    }
    int ListenerCount() const { return static_cast<int>(listeners_.size()); }

  private:
    std::vector<Fn> listeners_;
};

}  // namespace engine
