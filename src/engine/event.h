#pragma once
// Observer lists and editor-style bound events.
//
// `Event<Args...>` identifies a handler by its target object and member function, so
// the same pair unsubscribes it. A raise walks a snapshot: handlers added during a
// raise are called from the next raise on; handlers removed during a raise are not
// called again, even later in the same raise. A handler whose target engine object
// has died is skipped and dropped, so a dead observer never runs.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/object.h"

namespace engine {

template <class... Args>
class Event {
  public:
    using Fn = std::function<void(Args...)>;

    template <class C>
    void Subscribe(C* target, void (C::*method)(Args...)) {
        auto h = std::make_shared<Handler>();
        h->target = target;
        h->method = MethodKey(method);
        if constexpr (std::is_base_of_v<Object, C>)
            h->alive = target->AliveFlag();
        h->fn = [target, method](Args... a) { (target->*method)(a...); };
        handlers_.push_back(std::move(h));
    }
    template <class C>
    void Unsubscribe(C* target, void (C::*method)(Args...)) {
        RemoveLast(target, MethodKey(method));
    }
    // Handlers without a member function are identified by a key chosen by the caller.
    void Subscribe(const void* key, Fn fn) {
        auto h = std::make_shared<Handler>();
        h->target = key;
        h->fn = std::move(fn);
        handlers_.push_back(std::move(h));
    }
    void Unsubscribe(const void* key) { RemoveLast(key, {}); }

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
        return static_cast<int>(std::count_if(handlers_.begin(), handlers_.end(),
                                              [](const auto& h) { return !h->removed; }));
    }
    bool Empty() const { return Count() == 0; }

  private:
    struct Handler {
        const void* target = nullptr;
        std::vector<unsigned char> method;
        std::shared_ptr<bool> alive;
        Fn fn;
        bool removed = false;
    };
    template <class M>
    static std::vector<unsigned char> MethodKey(M method) {
        std::vector<unsigned char> bytes(sizeof(M));
        std::memcpy(bytes.data(), &method, sizeof(M));
        return bytes;
    }
    // Like removing a delegate: the most recent matching subscription goes.
    void RemoveLast(const void* target, const std::vector<unsigned char>& method) {
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
            if ((*it)->target == target && (*it)->method == method && !(*it)->removed) {
                (*it)->removed = true;
                handlers_.erase(std::next(it).base());
                return;
            }
        }
    }
    void Compact() {
        handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                       [](const auto& h) { return h->removed; }),
                        handlers_.end());
    }
    std::vector<std::shared_ptr<Handler>> handlers_;
};

// Callbacks wired by the scene builders (what an editor would wire), invoked by the code.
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
