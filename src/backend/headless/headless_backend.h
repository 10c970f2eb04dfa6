#pragma once
// Runs a world without a window: fixed 1/60 s steps, and pointer presses injected at
// screen positions. Tests and the simulator drive the game through it.
#include <functional>

#include "engine/world.h"

namespace backend {

class HeadlessBackend {
  public:
    static constexpr float kStep = 1.0f / 60.0f;

    explicit HeadlessBackend(engine::World& world) : world_(world) {}

    void Step() { world_.Step(kStep, kStep); }
    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i)
            Step();
    }
    // Steps until `done` holds (checked before each step); false when `maxFrames` ran out.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 100000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done())
                return true;
            Step();
        }
        return done();
    }
    void RunSeconds(float seconds) { RunFrames(static_cast<int>(seconds / kStep + 0.5f)); }

    // A press in the next frame.
    void Press(engine::Vec2 screen) {
        world_.input.Press(screen);
        Step();
    }
    void Release(engine::Vec2 screen) {
        world_.input.Release(screen);
        Step();
    }
    void Move(engine::Vec2 screen) { world_.input.Move(screen); }
    // Press in one frame, release in the next, as a quick tap.
    void Tap(engine::Vec2 screen) {
        Press(screen);
        Release(screen);
    }

    engine::World& world() { return world_; }

  private:
    engine::World& world_;
};

}  // namespace backend
