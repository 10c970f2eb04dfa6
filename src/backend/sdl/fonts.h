#pragma once
// The faces every text of the window is drawn in: a friendly rounded face (Debian's
// fonts-comfortaa), which covers Latin with Vietnamese and Cyrillic, and DejaVu
// (fonts-dejavu-core) for any text with a character the rounded face lacks (stars, arrows, and
// scripts a later language may bring), so a text is always drawn whole in one face.
#include <SDL_ttf.h>

#include <array>
#include <string>

namespace backend {

inline constexpr const char* kRoundedFontFile =
    "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf";
inline constexpr const char* kRoundedBoldFontFile =
    "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
inline constexpr const char* kRegularFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kBoldFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Calls `f` with each code point of UTF-8 `text`; a damaged sequence reads as U+FFFD.
template <class F>
void ForEachCodePoint(const std::string& text, F f) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            f(0xFFFDu);
            ++i;
            continue;
        }
        Uint32 cp = length == 1 ? c : c & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        f(cp);
        i += length;
    }
}

// Opens each face once and sets it to the size a text asks for: a face opened per size would
// hold its own FreeType and HarfBuzz tables (some 100 KiB each) for every size on screen. A
// face returned stays at its size until the next call. TTF must be started while it is used.
class FontFaces {
  public:
    FontFaces() = default;
    ~FontFaces();
    FontFaces(const FontFaces&) = delete;
    FontFaces& operator=(const FontFaces&) = delete;

    // The face that draws all of `text`: the rounded one when it can, else DejaVu. Null when
    // neither opens.
    TTF_Font* For(const std::string& text, int pixelSize, bool bold);
    // DejaVu alone, for texts whose look must not change with what they say.
    TTF_Font* Fallback(int pixelSize, bool bold) { return Open(pixelSize, bold, false); }

  private:
    struct Face {
        TTF_Font* font = nullptr;
        int pixelSize = 0;
        bool tried = false;
    };
    TTF_Font* Open(int pixelSize, bool bold, bool rounded);
    // By boldness and roundness.
    std::array<Face, 4> faces_;
};

}  // namespace backend
