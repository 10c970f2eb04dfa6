#pragma once
// Pointer, wheel and key state of the current frame, set by the backend before the frame runs.
#include <functional>

#include "engine/math.h"

namespace engine {

// The keys the game reads; text itself arrives through text entry (text_entry.h).
enum class KeyCode { Return, Escape, Backspace, H, F11, Z, Q };

// Modifier keys held when a key went down.
struct KeyModifiers {
    bool ctrl = false;
    bool alt = false;
};

class Input {
  public:
    // Screen pixels, origin at the lower-left corner.
    Vec2 mousePosition{};
    // Wheel notches turned this frame; y is positive away from the player (scroll up).
    Vec2 mouseScrollDelta{};
    bool GetMouseButtonDown(int button) const { return button == 0 && down_; }
    bool GetMouseButtonUp(int button) const { return button == 0 && up_; }
    bool GetMouseButton(int button) const { return button == 0 && held_; }
    bool GetKeyDown(KeyCode key) const { return (keysDown_ & Bit(key)) != 0; }
    // Down this frame with exactly these modifiers (Ctrl+Z, and Alt+Return apart from Return).
    bool GetKeyDown(KeyCode key, KeyModifiers with) const {
        return (combos_[static_cast<unsigned>(key)] & (1u << Combo(with))) != 0;
    }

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
        held_ = false;
        if (swallowRelease_) {
            swallowRelease_ = false;
            return;
        }
        up_ = true;
    }
    void Move(Vec2 at) { mousePosition = at; }
    void Scroll(Vec2 notches) { mouseScrollDelta = mouseScrollDelta + notches; }
    void KeyDown(KeyCode key, KeyModifiers mods = {}) {
        keysDown_ |= Bit(key);
        combos_[static_cast<unsigned>(key)] |= 1u << Combo(mods);
    }
    void EndFrame() {
        down_ = up_ = false;
        mouseScrollDelta = {};
        keysDown_ = 0;
        for (unsigned& c : combos_)
            c = 0;
    }

    // Something above the game took this frame's press (and so its release) and wheel.
    void SwallowPointer() {
        if (down_) {
            down_ = false;
            swallowRelease_ = held_;
            held_ = false;
        }
        mouseScrollDelta = {};
    }

  private:
    static unsigned Bit(KeyCode key) { return 1u << static_cast<unsigned>(key); }
    static unsigned Combo(KeyModifiers m) { return (m.ctrl ? 1u : 0u) | (m.alt ? 2u : 0u); }
    bool down_ = false, up_ = false, held_ = false;
    bool swallowRelease_ = false;
    unsigned keysDown_ = 0;
    // Per key, which modifier combinations it went down with this frame.
    unsigned combos_[static_cast<unsigned>(KeyCode::Q) + 1] = {};
    std::function<bool(Vec2)> overUi_;
};

}  // namespace engine
