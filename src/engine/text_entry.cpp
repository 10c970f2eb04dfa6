/*
 * Edits a text from device input and routes that input to the open entry or to the game. Text is
 * decoded code point by code point, filtered, measured in UTF-16 units and encoded again, so text_
 * holds only well-formed UTF-8, which Backspace relies on. The world holds the current entry; once
 * that has ended it stays there but no longer counts as visible, and keys reach the game again.
 * Changes to an opened entry are reported to its world.
 */
#include "engine/text_entry.h"

#include <algorithm>

#include "engine/world.h"

namespace engine {

namespace {

// The next code point of `s` from `i`, or -1 for a malformed sequence (which is skipped).
long NextCodePoint(std::string_view s, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    int extra = b < 0x80           ? 0
                : (b >> 5) == 0x6  ? 1
                : (b >> 4) == 0xE  ? 2
                : (b >> 3) == 0x1E ? 3
                                   : -1;
    if (extra < 0) {
        ++i;
        return -1;
    }
    // A sequence cut off by the end of the text is dropped whole, with i set to the end so that
    // the caller's loop finishes.
    if (extra > 0 && i + extra >= s.size()) {
        i = s.size();
        return -1;
    }
    // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 extra bytes. E2 82 AC
    // gives 2, then 0x82, then 0x20AC.
    long cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char c = byte(i + k);
        if ((c >> 6) != 0x2) {
            // Stops on the offending byte, not past it, since it may begin the next valid
            // character.
            i += k;
            return -1;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += extra + 1;
    // The smallest value that needs each length: C0 80 decodes to 0, below 0x80, and is refused.
    // Surrogates are refused too.
    static constexpr long kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return -1;
    return cp;
}

void AppendUtf8(std::string& out, long cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsControl(long cp) {
    // C0, DEL, C1, and the line and paragraph separators that would break a single line.
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
}

}  // namespace

const char* EnumName(TextEntryStatus status) {
    switch (status) {
        case TextEntryStatus::Visible:
            return "Visible";
        case TextEntryStatus::Done:
            return "Done";
        case TextEntryStatus::Canceled:
            return "Canceled";
        case TextEntryStatus::LostFocus:
            return "LostFocus";
    }
    return "?";
}

int Utf16Length(std::string_view utf8) {
    int n = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        long cp = NextCodePoint(utf8, i);
        if (cp >= 0)
            n += cp >= 0x10000 ? 2 : 1;
    }
    return n;
}

TextEntry::TextEntry(TextEntryOptions options) : options_(std::move(options)) {
    std::string initial = std::move(options_.text);
    options_.text.clear();
    // The starting text takes the same filter and limit as typing; world_ is still null, so no
    // change is reported.
    Insert(initial);
}

std::shared_ptr<TextEntry> TextEntry::Open(World& world, TextEntryOptions options) {
    // The old entry is ended before it is replaced, so whoever still holds it sees LostFocus.
    if (world.textEntry && world.textEntry->visible())
        world.textEntry->LoseFocus();
    world.textEntry = std::make_shared<TextEntry>(std::move(options));
    world.textEntry->world_ = &world;
    world.MarkChanged();
    return world.textEntry;
}

TextEntry* TextEntry::Visible(World& world) {
    return world.textEntry && world.textEntry->visible() ? world.textEntry.get() : nullptr;
}

Rect TextEntry::FieldRect(int screenWidth, int screenHeight) {
    float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
    // On a screen 400 high, 7% is 28, so the minimum of 40 applies and the field spans y 180 to
    // 220.
    float height = std::max(40.0f, h * 0.07f);
    return {w * 0.05f, h * 0.5f - height / 2, w * 0.9f, height};
}

void TextEntry::Insert(std::string_view utf8) {
    if (!visible())
        return;
    const int limit = options_.characterLimit;
    const std::size_t before = text_.size();
    int length = Utf16Length(text_);
    for (std::size_t i = 0; i < utf8.size();) {
        long cp = NextCodePoint(utf8, i);
        if (cp < 0 || IsControl(cp))
            continue;
        int units = cp >= 0x10000 ? 2 : 1;
        // Stops at the first character that does not fit, even if a shorter one follows: with
        // limit 5 and length 4, a two-unit character ends the insertion.
        if (limit > 0 && length + units > limit)
            break;
        AppendUtf8(text_, cp);
        length += units;
    }
    // Committed text replaces the composition, so clearing one counts as a change even when no
    // character was accepted.
    if (text_.size() != before || !composition_.empty())
        Changed();
    composition_.clear();
    compositionCursor_ = 0;
}

void TextEntry::Compose(std::string utf8, int cursor) {
    if (!visible() || (utf8 == composition_ && cursor == compositionCursor_))
        return;
    composition_ = std::move(utf8);
    compositionCursor_ = cursor;
    Changed();
}

void TextEntry::Key(KeyCode key) {
    if (!visible() || !composition_.empty())
        return;
    switch (key) {
        case KeyCode::Return:
            Submit();
            break;
        case KeyCode::Escape:
            Cancel();
            break;
        case KeyCode::Backspace: {
            // Back to the start of the last code point.
            std::size_t end = text_.size();
            // Skips continuation bytes (10xxxxxx); the resize then drops the lead byte as well.
            while (end > 0 && (static_cast<unsigned char>(text_[end - 1]) & 0xC0) == 0x80)
                --end;
            if (!text_.empty())
                Changed();
            text_.resize(end > 0 ? end - 1 : 0);
            break;
        }
        default:  // letters arrive as text; the game's shortcuts mean nothing to a field
            break;
    }
}

void TextEntry::End(TextEntryStatus status) {
    // The first ending wins: a later Cancel or LoseFocus cannot overwrite Done. text_ is kept
    // whatever the ending.
    if (!visible())
        return;
    composition_.clear();
    status_ = status;
    Changed();
}

void TextEntry::Changed() const {
    if (world_)
        world_->MarkChanged();
}

void DeliverKey(World& world, KeyCode key, KeyModifiers mods) {
    if (TextEntry* entry = TextEntry::Visible(world))
        entry->Key(key);
    else
        world.input.KeyDown(key, mods);
}

void DeliverText(World& world, std::string_view utf8) {
    if (TextEntry* entry = TextEntry::Visible(world))
        entry->Insert(utf8);
}

void DeliverComposition(World& world, std::string utf8, int cursor) {
    if (TextEntry* entry = TextEntry::Visible(world))
        entry->Compose(std::move(utf8), cursor);
}

}  // namespace engine
