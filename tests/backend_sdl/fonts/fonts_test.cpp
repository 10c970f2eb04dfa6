#include <gtest/gtest.h>

#include <cstring>

#include "backend/sdl/fonts.h"

namespace {

class FontFacesTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
    void TearDown() override { TTF_Quit(); }
};

bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h || a->format->format != b->format->format)
        return false;
    const int rowBytes = a->w * a->format->BytesPerPixel;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch,
                        static_cast<const char*>(b->pixels) + y * b->pitch, rowBytes) != 0)
            return false;
    return true;
}

// One face serves every size: set to a size, it draws a text exactly as a face opened at that
// size would, whatever size it had before (metrics and glyphs of the last size must not stay).
TEST_F(FontFacesTest, AFaceSetToASizeDrawsAsOneOpenedAtIt) {
    struct Case {
        const char* text;
        int pixelSize;
        bool bold;
        const char* file;  // the face that draws all of it
    };
    const Case cases[] = {
        {"Level 12", 30, false, backend::kRoundedFontFile},
        {"Level 12", 14, false, backend::kRoundedFontFile},
        {"Tiến lên", 22, true, backend::kRoundedBoldFontFile},
        {"Уровень 3", 40, true, backend::kRoundedBoldFontFile},
        {"Level 12", 30, false, backend::kRoundedFontFile},        // back to a size it had
        {"\xE2\x98\x85 3", 18, false, backend::kRegularFontFile},  // a star: DejaVu
        {"\xE2\x98\x85 3", 26, false, backend::kRegularFontFile},
        {"\xE2\x98\x85 2", 20, true, backend::kBoldFontFile},
        {"\xE2\x86\x92 Next", 20, true, backend::kRoundedBoldFontFile},  // it has arrows
    };
    backend::FontFaces faces;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " at " << c.pixelSize);
        TTF_Font* shared = faces.For(c.text, c.pixelSize, c.bold);
        ASSERT_NE(shared, nullptr);
        TTF_Font* fresh = TTF_OpenFont(c.file, c.pixelSize);
        ASSERT_NE(fresh, nullptr) << TTF_GetError();
        EXPECT_EQ(TTF_FontHeight(shared), TTF_FontHeight(fresh));
        EXPECT_EQ(TTF_FontAscent(shared), TTF_FontAscent(fresh));
        const SDL_Color white{255, 255, 255, 255};
        SDL_Surface* a = TTF_RenderUTF8_Blended_Wrapped(shared, c.text, white, 0);
        SDL_Surface* b = TTF_RenderUTF8_Blended_Wrapped(fresh, c.text, white, 0);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(SamePixels(a, b)) << a->w << "x" << a->h << " against " << b->w << "x" << b->h;
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
        TTF_CloseFont(fresh);
    }
}

}  // namespace
