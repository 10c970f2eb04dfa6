#pragma once
// Text entry: what a phone's on-screen keyboard gives a game. The game opens an entry and
// watches its status once a frame; the backend feeds it the device's typing (committed
// text, the composition of an input method, and the editing keys) and draws it as a field
// in the window. While an entry is open it takes every key and every press before the
// game does: Return ends it as Done, Escape as Canceled, a press outside the field as
// LostFocus.
#include <memory>
#include <string>
#include <string_view>

#include "engine/input.h"
#include "engine/math.h"

namespace engine {

class World;

enum class TextEntryStatus { Visible, Done, Canceled, LostFocus };
const char* EnumName(TextEntryStatus status);

enum class KeyboardLayout { Default, NamePhonePad };

struct TextEntryOptions {
    std::string text;
    KeyboardLayout layout = KeyboardLayout::Default;
    bool autocorrection = true;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
    std::string placeholder;
    // In UTF-16 code units, as phones count; 0 or less for no limit.
    int characterLimit = 0;
    // A desktop has no keyboard of its own to show: these words under the field name the keys
    // that end the entry. Empty shows nothing.
    std::string keysHint = "Enter: OK     Esc: Cancel";
};

class TextEntry {
  public:
    explicit TextEntry(TextEntryOptions options);

    // Opens an entry on `world`; one that was open there loses its focus.
    static std::shared_ptr<TextEntry> Open(World& world, TextEntryOptions options);
    // The open entry of `world`, or null.
    static TextEntry* Visible(World& world);

    const std::string& text() const { return text_; }
    TextEntryStatus status() const { return status_; }
    bool visible() const { return status_ == TextEntryStatus::Visible; }
    const TextEntryOptions& options() const { return options_; }
    // The input method's unfinished text and the cursor within it (in code points).
    const std::string& composition() const { return composition_; }
    int compositionCursor() const { return compositionCursor_; }

    // Where the field is drawn, in screen pixels (origin lower-left).
    static Rect FieldRect(int screenWidth, int screenHeight);

    // Device side. Committed text is cleaned of control characters and cut at the limit.
    void Insert(std::string_view utf8);
    void Compose(std::string utf8, int cursor);
    // Takes a key while visible; Return, Escape and Backspace act unless the input method
    // is composing, which owns them then.
    void Key(KeyCode key);
    void Submit() { End(TextEntryStatus::Done); }
    void Cancel() { End(TextEntryStatus::Canceled); }
    void LoseFocus() { End(TextEntryStatus::LostFocus); }

  private:
    void End(TextEntryStatus status);
    // What the field shows changed (World::changeCount of the world it is open on).
    void Changed() const;

    TextEntryOptions options_;
    std::string text_;
    std::string composition_;
    int compositionCursor_ = 0;
    TextEntryStatus status_ = TextEntryStatus::Visible;
    World* world_ = nullptr;  // set by Open
};

// What the backend calls with the device's input. Keys and text go to the open entry when
// there is one, and keys reach the game's input only when there is none.
void DeliverKey(World& world, KeyCode key, KeyModifiers mods = {});
void DeliverText(World& world, std::string_view utf8);
void DeliverComposition(World& world, std::string utf8, int cursor);

// UTF-16 code units of a UTF-8 text.
int Utf16Length(std::string_view utf8);

}  // namespace engine
