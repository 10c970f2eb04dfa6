#pragma once
// The size a text takes when the window draws it (same faces, same wrapping), measured without
// a window, for checks that every text fits its place.
#include <SDL_ttf.h>

#include <memory>
#include <string>

#include "backend/sdl/fonts.h"

namespace backend {

class TextMeter {
  public:
    struct Size {
        int width = 0;
        int height = 0;
        int widestWord = 0;          // unbroken: wider than the wrap, the window breaks it
        bool missingGlyphs = false;  // a character the face cannot draw
        bool measured = false;       // false when no font could be opened
    };

    TextMeter();
    ~TextMeter();
    TextMeter(const TextMeter&) = delete;
    TextMeter& operator=(const TextMeter&) = delete;

    // Lines break at newlines and beyond `wrapWidth` pixels, as the window breaks them; a word
    // longer than the width stays whole and makes the text wider than asked.
    Size Measure(const std::string& text, int pixelSize, bool bold, int wrapWidth);

  private:
    std::unique_ptr<FontFaces> faces_;  // closed before TTF stops
    bool started_ = false;
};

}  // namespace backend
