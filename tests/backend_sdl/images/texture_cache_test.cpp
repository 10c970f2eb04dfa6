// Image files as textures at the sizes they are drawn at: the sizes a picture passes through
// while it shrinks away share one decoding of its file.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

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

}  // namespace
