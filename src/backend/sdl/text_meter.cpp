/*
 * Measures a text by rendering it to a surface with SDL_ttf, reading the surface's size and
 * discarding it. Missing glyphs and the widest word are gathered beforehand, straight from the
 * font.
 */
#include "backend/sdl/text_meter.h"

#include "backend/sdl/fonts.h"

#include <algorithm>

namespace backend {

TextMeter::TextMeter() : faces_(std::make_unique<FontFaces>()) {
    started_ = TTF_Init() == 0;
}

TextMeter::~TextMeter() {
    faces_.reset();
    if (started_)
        TTF_Quit();
}

TextMeter::Size TextMeter::Measure(const std::string& text, int pixelSize, bool bold,
                                   int wrapWidth) {
    Size size;
    TTF_Font* font = pixelSize > 0 && started_ ? faces_->For(text, pixelSize, bold) : nullptr;
    if (!font)
        return size;
    // Set before the empty check, so an empty text counts as measured with size zero.
    size.measured = true;
    ForEachCodePoint(text, [&](Uint32 cp) {
        if (cp != '\n' && !TTF_GlyphIsProvided32(font, cp))
            size.missingGlyphs = true;
    });
    if (text.empty())
        return size;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(" \n", start);
        if (end == std::string::npos)
            end = text.size();
        // Neighbouring separators leave an empty word, which is skipped.
        if (end > start) {
            int w = 0, h = 0;
            if (TTF_SizeUTF8(font, text.substr(start, end - start).c_str(), &w, &h) == 0)
                size.widestWord = std::max(size.widestWord, w);
        }
        start = end + 1;
    }
    SDL_Surface* s =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                       static_cast<Uint32>(wrapWidth > 0 ? wrapWidth : 0));
    if (!s) {
        // Takes the success back; the widest word and missing glyph results found so far stay in
        // the answer.
        size.measured = false;
        return size;
    }
    size.width = s->w;
    size.height = s->h;
    SDL_FreeSurface(s);
    return size;
}

}  // namespace backend
