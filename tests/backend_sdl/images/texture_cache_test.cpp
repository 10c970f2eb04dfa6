// Image files as textures at the sizes they are drawn at: the sizes a picture passes through
// while it shrinks away share one decoding of its file.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "backend/sdl/texture_cache.h"

namespace {

namespace fs = std::filesystem;

TEST(TextureCacheTest, SizesOfAShrinkingPictureShareOneDecoding) {
    char name[] = "/tmp/tiletrio-cache-XXXXXX";
    const std::string folder = mkdtemp(name);
    const std::string path = folder + "/atlas.png";
    SDL_Surface* file = SDL_CreateRGBSurfaceWithFormat(0, 512, 512, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(file, nullptr, SDL_MapRGBA(file->format, 200, 100, 50, 255));
    ASSERT_EQ(IMG_SavePNG(file, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(file);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    {
        struct Case {
            const char* name;
            int framesPerSize;  // frames each size is drawn for before the next smaller one
        };
        for (const Case c : {Case{"a new size every frame", 1}, Case{"every other frame", 2},
                             Case{"every third frame", 3}}) {
            SCOPED_TRACE(c.name);
            backend::TextureCache cache(renderer);
            // From full size down to a thirty-second, a quarter octave a step.
            for (int step = 0; step <= 20; ++step) {
                for (int f = 0; f < c.framesPerSize; ++f) {
                    cache.BeginFrame();
                    const backend::GpuTexture* t =
                        cache.Get(path, std::exp2(static_cast<float>(step) / 4));
                    ASSERT_NE(t, nullptr);
                    EXPECT_NEAR(t->width, 512 * std::exp2(-static_cast<float>(step) / 4), 1);
                }
            }
            EXPECT_EQ(cache.decodings(), 1);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    fs::remove_all(folder);
}

// What a texture of the software renderer holds, texel for texel, read by copying it in place
// of what `renderer` (drawing into `canvas`, at least as large) shows.
std::vector<Uint32> Texels(SDL_Renderer* renderer, SDL_Surface* canvas, SDL_Texture* texture) {
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    SDL_BlendMode mode;
    SDL_GetTextureBlendMode(texture, &mode);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    const SDL_Rect at{0, 0, w, h};
    SDL_RenderCopy(renderer, texture, nullptr, &at);
    SDL_RenderFlush(renderer);
    SDL_SetTextureBlendMode(texture, mode);
    std::vector<Uint32> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.push_back(static_cast<const Uint32*>(canvas->pixels)[y * canvas->pitch / 4 + x]);
    return out;
}

double Psnr(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8) {
            const double d = static_cast<double>((a[i] >> shift) & 0xff) -
                             static_cast<double>((b[i] >> shift) & 0xff);
            sum += d * d;
        }
    const double mse = sum / static_cast<double>(4 * a.size());
    return mse == 0 ? 1e9 : 10 * std::log10(255.0 * 255.0 / mse);
}

// An icon drawn on the board for a while and shrinking away later (a triple that vanishes)
// takes its smaller sizes from the board's, without reading its file again, and they look as
// those read from the file do.
TEST(TextureCacheTest, SmallerSizesLongAfterComeFromTheLargestKept) {
    char name[] = "/tmp/tiletrio-cache-XXXXXX";
    const std::string folder = mkdtemp(name);
    const std::string path = folder + "/icon.png";
    // A soft disc on a clear ground, in colours that change across it.
    SDL_Surface* file = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const double r = std::hypot(x - 128.0, y - 120.0) / 100;
            const Uint8 a = static_cast<Uint8>(255 * std::clamp(1.5 - r, 0.0, 1.0));
            static_cast<Uint32*>(file->pixels)[y * file->pitch / 4 + x] =
                SDL_MapRGBA(file->format, static_cast<Uint8>(x), static_cast<Uint8>(255 - y),
                            static_cast<Uint8>((x + y) / 2), a);
        }
    ASSERT_EQ(IMG_SavePNG(file, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(file);
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(canvas);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    {
        backend::TextureCache cache(renderer);
        cache.BeginFrame();
        ASSERT_NE(cache.Get(path, 2), nullptr);  // the board's size
        for (int f = 0; f < 100; ++f) {
            cache.BeginFrame();
            cache.Get(path, 2);
        }
        for (float texels = 2.4f; texels < 20; texels *= 1.19f) {
            SCOPED_TRACE(texels);
            cache.BeginFrame();
            const backend::GpuTexture* kept = cache.Get(path, texels);
            ASSERT_NE(kept, nullptr);
            backend::TextureCache fresh(renderer);
            fresh.BeginFrame();
            const backend::GpuTexture* read = fresh.Get(path, texels);
            ASSERT_NE(read, nullptr);
            ASSERT_EQ(kept->width, read->width);
            ASSERT_EQ(kept->height, read->height);
            EXPECT_GE(Psnr(Texels(renderer, canvas, kept->texture),
                           Texels(renderer, canvas, read->texture)),
                      35);
        }
        EXPECT_EQ(cache.decodings(), 1);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(canvas);
    fs::remove_all(folder);
}

}  // namespace
