/*
 * Opens font faces on demand, keeps them by size, weight and family until destruction, and picks
 * one face for a whole text.
 */
#include "backend/sdl/fonts.h"

namespace backend {

FontFaces::~FontFaces() {
    for (auto& [key, font] : fonts_)
        if (font)
            TTF_CloseFont(font);
}

TTF_Font* FontFaces::Open(int pixelSize, bool bold, bool rounded) {
    auto key = std::make_tuple(pixelSize, bold, rounded);
    auto found = fonts_.find(key);
    if (found != fonts_.end())
        return found->second;
    const char* file = rounded ? (bold ? kRoundedBoldFontFile : kRoundedFontFile)
                               : (bold ? kBoldFontFile : kRegularFontFile);
    TTF_Font* font = TTF_OpenFont(file, pixelSize);
    // A failed open is stored as null too, so a missing font file is not tried again for each
    // text.
    fonts_[key] = font;
    return font;
}

TTF_Font* FontFaces::For(const std::string& text, int pixelSize, bool bold) {
    if (TTF_Font* rounded = Open(pixelSize, bold, true)) {
        bool whole = true;
        ForEachCodePoint(text, [&](Uint32 cp) {
            // Line breaks are not drawn, so a missing glyph for them must not reject the face.
            if (cp != '\n' && !TTF_GlyphIsProvided32(rounded, cp))
                whole = false;
        });
        if (whole)
            return rounded;
    }
    return Fallback(pixelSize, bold);
}

}  // namespace backend
