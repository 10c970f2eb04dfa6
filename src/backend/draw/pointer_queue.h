#pragma once
// Pointer events arrive faster than frames. The engine's input knows one press and one
// release per frame, so a press and its release that arrive within one frame must not
// reach the same frame: each frame takes the moves up to and including one button
// change, and the rest waits for the frames that follow. Wheel turns travel with the moves
// around them (`at` holds the notches).
#include <deque>

#include "engine/input.h"
#include "engine/math.h"

namespace backend {

class PointerQueue {
  public:
    enum class Kind { Press, Release, Move, Scroll };
    struct Event {
        Kind kind;
        engine::Vec2 at;
    };

    void Push(Kind kind, engine::Vec2 at) { events_.push_back({kind, at}); }
    // Feeds this frame's share of the queue into `input`.
    void Apply(engine::Input& input);
    bool empty() const { return events_.empty(); }
    void Clear() { events_.clear(); }

  private:
    std::deque<Event> events_;
};

}  // namespace backend
