/*
 * For tests the text's code points against the rounded face and otherwise takes the fallback; both
 * get their font from Open, which caches four slots that the destructor closes.
 */
#include "backend/sdl/fonts.h"

namespace backend {

FontFaces::~FontFaces() {
    for (Face& face : faces_)
        if (face.font)
            TTF_CloseFont(face.font);
}

TTF_Font* FontFaces::Open(int pixelSize, bool bold, bool rounded) {
    // Bold adds 1, rounded 2: bold rounded is slot 3.
    Face& face = faces_[(bold ? 1 : 0) + (rounded ? 2 : 0)];
    if (!face.tried) {
        // Set even when opening fails, so a missing file is tried once.
        face.tried = true;
        const char* file = rounded ? (bold ? kRoundedBoldFontFile : kRoundedFontFile)
                                   : (bold ? kBoldFontFile : kRegularFontFile);
        face.font = TTF_OpenFont(file, pixelSize);
        face.pixelSize = pixelSize;
    }
    if (!face.font)
        return nullptr;
    if (face.pixelSize != pixelSize) {
        if (TTF_SetFontSize(face.font, pixelSize) != 0)
            return nullptr;
        face.pixelSize = pixelSize;
    }
    return face.font;
}

TTF_Font* FontFaces::For(const std::string& text, int pixelSize, bool bold) {
    if (TTF_Font* rounded = Open(pixelSize, bold, true)) {
        bool whole = true;
        ForEachCodePoint(text, [&](Uint32 cp) {
            // Line breaks need no glyph, so they never force the fallback.
            if (cp != '\n' && !TTF_GlyphIsProvided32(rounded, cp))
                whole = false;
        });
        if (whole)
            return rounded;
    }
    return Fallback(pixelSize, bold);
}

}  // namespace backend
