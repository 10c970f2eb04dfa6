#include "backend/sdl/text_meter.h"

#include "backend/sdl/fonts.h"

#include <algorithm>

namespace backend {

namespace {

// The code points of UTF-8 text; a damaged sequence reads as U+FFFD.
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

}  // namespace

TextMeter::TextMeter() {
    started_ = TTF_Init() == 0;
}

TextMeter::~TextMeter() {
    for (auto& [key, font] : fonts_)
        if (font)
            TTF_CloseFont(font);
    if (started_)
        TTF_Quit();
}

TTF_Font* TextMeter::Font(int pixelSize, bool bold) {
    auto key = std::make_pair(pixelSize, bold);
    auto found = fonts_.find(key);
    if (found != fonts_.end())
        return found->second;
    TTF_Font* font =
        started_ ? TTF_OpenFont(bold ? kBoldFontFile : kRegularFontFile, pixelSize) : nullptr;
    fonts_[key] = font;
    return font;
}

TextMeter::Size TextMeter::Measure(const std::string& text, int pixelSize, bool bold,
                                   int wrapWidth) {
    Size size;
    TTF_Font* font = pixelSize > 0 ? Font(pixelSize, bold) : nullptr;
    if (!font)
        return size;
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
        size.measured = false;
        return size;
    }
    size.width = s->w;
    size.height = s->h;
    SDL_FreeSurface(s);
    return size;
}

}  // namespace backend
