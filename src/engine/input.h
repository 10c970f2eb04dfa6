#pragma once
// Pointer state of the current frame, set by the backend before the frame runs.
#include <functional>

#include "engine/math.h"

namespace engine {

class Input {
  public:
    // Screen pixels, origin at the lower-left corner.
    Vec2 mousePosition{};
    bool GetMouseButtonDown(int button) const { return button == 0 && down_; }
    bool GetMouseButtonUp(int button) const { return button == 0 && up_; }
    bool GetMouseButton(int button) const { return button == 0 && held_; }

    // Whether the pointer is over an interface element that takes pointer input.
    bool IsPointerOverUi() const { return overUi_ ? overUi_(mousePosition) : false; }
    void SetOverUiHook(std::function<bool(Vec2)> hook) { overUi_ = std::move(hook); }

    // Backend side.
    void Press(Vec2 at) {
        mousePosition = at;
        down_ = true;
        held_ = true;
    }
    void Release(Vec2 at) {
        mousePosition = at;
        up_ = true;
        held_ = false;
    }
    void Move(Vec2 at) { mousePosition = at; }
    void EndFrame() { down_ = up_ = false; }

  private:
    bool down_ = false, up_ = false, held_ = false;
    std::function<bool(Vec2)> overUi_;
};

}  // namespace engine
