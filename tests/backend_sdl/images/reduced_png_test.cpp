// PNG files read straight to a halved size: every output pixel is its block's rounded mean,
// whatever channels the file holds, and files that cannot be read that way say so.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "backend/sdl/reduced_png.h"

namespace {

namespace fs = std::filesystem;
using Pixel = std::array<int, 4>;  // r, g, b, a

// A pattern no two neighbours share, so a wrong block or a swapped channel shows.
Pixel At(int x, int y) {
    return {(x * 37 + y * 11) % 256, (x * 5 + y * 71) % 256, (x * 101 + y * 3) % 256,
            (x * 13 + y * 29 + 60) % 256};
}

Pixel Read(SDL_Surface* s, int x, int y) {
    Uint8 r, g, b, a;
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    Uint32 v;
    std::memcpy(&v, row + x * s->format->BytesPerPixel, sizeof v);
    SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
    return {r, g, b, a};
}

class ReducedPngTest : public testing::Test {
  protected:
    ReducedPngTest() {
        char name[] = "/tmp/tiletrio-png-XXXXXX";
        folder = mkdtemp(name);
    }
    ~ReducedPngTest() override { fs::remove_all(folder); }

    // A file of `w` x `h` pixels of the pattern, with or without its alpha.
    std::string Write(int w, int h, bool alpha) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(
            0, w, h, alpha ? 32 : 24, alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Pixel p = At(x, y);
                const Uint32 v =
                    SDL_MapRGBA(s->format, static_cast<Uint8>(p[0]), static_cast<Uint8>(p[1]),
                                static_cast<Uint8>(p[2]), static_cast<Uint8>(alpha ? p[3] : 255));
                std::memcpy(
                    static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                    &v, s->format->BytesPerPixel);
            }
        const std::string path = folder + "/" + std::to_string(w) + "x" + std::to_string(h) +
                                 (alpha ? "a" : "") + ".png";
        EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
        return path;
    }

    std::string folder;
};

TEST_F(ReducedPngTest, EachPixelIsTheRoundedMeanOfItsBlock) {
    struct Case {
        int w, h, halvings;
        bool alpha;
        int outW, outH, blockW, blockH;
    };
    const Case cases[] = {
        {8, 4, 0, true, 8, 4, 1, 1},   // no halving: the file as it is
        {8, 4, 1, true, 4, 2, 2, 2},   // 2 x 2 blocks
        {8, 8, 2, false, 2, 2, 4, 4},  // no alpha in the file: opaque
        {5, 3, 1, true, 2, 1, 2, 2},   // the last column and row are left out
        {8, 4, 3, true, 1, 1, 8, 4},   // a side shorter than a block is averaged whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " halved " << c.halvings);
        SDL_Surface* out = backend::DecodeReducedPng(Write(c.w, c.h, c.alpha), c.halvings);
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(out->w, c.outW);
        ASSERT_EQ(out->h, c.outH);
        EXPECT_EQ(out->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888));
        for (int y = 0; y < c.outH; ++y)
            for (int x = 0; x < c.outW; ++x) {
                Pixel want{};
                for (int ch = 0; ch < 4; ++ch) {
                    int sum = 0;
                    for (int by = 0; by < c.blockH; ++by)
                        for (int bx = 0; bx < c.blockW; ++bx) {
                            const Pixel p = At(x * c.blockW + bx, y * c.blockH + by);
                            sum += ch == 3 && !c.alpha ? 255 : p[ch];
                        }
                    const int n = c.blockW * c.blockH;
                    want[ch] = (sum + n / 2) / n;
                }
                EXPECT_EQ(Read(out, x, y), want) << "at " << x << "," << y;
            }
        SDL_FreeSurface(out);
    }
}

TEST_F(ReducedPngTest, TheHeaderGivesTheSizeAndOtherFilesAreRefused) {
    backend::PngSize size;
    ASSERT_TRUE(backend::ReadPngSize(Write(6, 3, true), size));
    EXPECT_EQ(size.width, 6);
    EXPECT_EQ(size.height, 3);
    EXPECT_FALSE(size.interlaced);

    const std::string junk = folder + "/junk.png";
    std::ofstream(junk) << "not a picture at all";
    EXPECT_FALSE(backend::ReadPngSize(junk, size));
    EXPECT_EQ(backend::DecodeReducedPng(junk, 1), nullptr);
    EXPECT_FALSE(backend::ReadPngSize(folder + "/missing.png", size));
    EXPECT_EQ(backend::DecodeReducedPng(folder + "/missing.png", 1), nullptr);
}

}  // namespace
