#pragma once
// Pointer state of the current frame, set by the backend before the frame runs.
#include <functional>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

// A key pressed this frame. Letters and digits are their lower-case characters; the rest
// are the named codes below, so nothing above the backend knows the window library.
struct KeyPress {
    int key = 0;
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
};

namespace keys {
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Enter = 13;
inline constexpr int Escape = 27;
inline constexpr int Delete = 127;
inline constexpr int Left = 0x101;
inline constexpr int Right = 0x102;
inline constexpr int Up = 0x103;
inline constexpr int Down = 0x104;
inline constexpr int Home = 0x105;
inline constexpr int End = 0x106;
inline constexpr int F11 = 0x10b;
}  // namespace keys

// Whatever takes typed text (a name field). While one is active it sees every key first,
// and the game's shortcuts only get the keys it leaves.
class ITextEntry {
  public:
    virtual ~ITextEntry() = default;
    // True when the key was used.
    virtual bool OnKey(const KeyPress& key) = 0;
    // Text typed this frame, UTF-8.
    virtual void OnText(const std::string& text) = 0;
};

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
    void EndFrame() {
        down_ = up_ = false;
        keys_.clear();
    }

    // Keys of this frame that no text entry took, in the order they were pressed.
    const std::vector<KeyPress>& keysDown() const { return keys_; }
    // The active text entry, if any: set when a field gains focus, cleared when it loses it.
    ITextEntry* textEntry = nullptr;
    // Backend side: a text entry, when active, takes the key first.
    void Key(const KeyPress& key) {
        if (textEntry && textEntry->OnKey(key))
            return;
        keys_.push_back(key);
    }
    void Text(const std::string& text) {
        if (textEntry)
            textEntry->OnText(text);
    }

  private:
    bool down_ = false, up_ = false, held_ = false;
    std::vector<KeyPress> keys_;
    std::function<bool(Vec2)> overUi_;
};

}  // namespace engine
