// A sprite of an atlas cut out into a texture of its own, at the size the whole atlas would
// be scaled to: the cut holds the sprite's texels and says where the sprite lies in it.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "backend/sdl/texture_cache.h"

namespace {

namespace fs = std::filesystem;

// Column x of the 16 x 8 atlas has the red value 16 * x, so every cut shows where it came from.
Uint8 RedOfColumn(int x) {
    return static_cast<Uint8>(16 * x);
}

class TexturePartsTest : public testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/tiletrio-parts-XXXXXX";
        folder_ = mkdtemp(name);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                const Uint32 v = SDL_MapRGBA(s->format, RedOfColumn(x), 0, 200, 255);
                std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, &v, 4);
            }
        atlas_ = folder_ + "/atlas.png";
        ASSERT_EQ(IMG_SavePNG(s, atlas_.c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
        target_ = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(target_);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        if (renderer_)
            SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(target_);
        fs::remove_all(folder_);
    }

    // The red values of the texture's top row, drawn texel for texel.
    std::vector<int> TopRow(const backend::GpuTexture& t) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        const SDL_Rect at{0, 0, t.width, t.height};
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, t.texture, nullptr, &at);
        SDL_RenderFlush(renderer_);
        std::vector<int> reds;
        for (int x = 0; x < t.width; ++x) {
            Uint32 v;
            std::memcpy(&v, static_cast<Uint8*>(target_->pixels) + x * 4, 4);
            Uint8 r, g, b;
            SDL_GetRGB(v, target_->format, &r, &g, &b);
            reds.push_back(r);
        }
        return reds;
    }

    std::string folder_, atlas_;
    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

TEST_F(TexturePartsTest, ACutHoldsItsSpriteAndSaysWhereItLies) {
    struct Case {
        const char* name;
        engine::Vec4 uv;
        float texelsPerPixel;
        std::vector<int> reds;  // of the cut's top row
        engine::Vec4 inCut;
    };
    const Case cases[] = {
        {"the right half",
         {0.5f, 0, 1, 1},
         1,
         {128, 144, 160, 176, 192, 208, 224, 240},
         {0, 0, 1, 1}},
        {"a quarter", {0.25f, 0, 0.5f, 1}, 1, {64, 80, 96, 112}, {0, 0, 1, 1}},
        // Edges inside texels: the cut takes the texels they fall in and says where they are.
        {"off the grid",
         {0.3f, 0, 0.6f, 1},
         1,
         {64, 80, 96, 112, 128, 144},
         {0.8f / 6, 0, 5.6f / 6, 1}},
        // At half size a texel is the mean of two columns.
        {"half size", {0.5f, 0, 1, 1}, 2, {136, 168, 200, 232}, {0, 0, 1, 1}},
    };
    backend::TextureCache cache(renderer_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cache.BeginFrame();
        const backend::TextureCache::Part part = cache.GetPart(atlas_, c.texelsPerPixel, c.uv);
        ASSERT_NE(part.texture, nullptr);
        EXPECT_EQ(part.texture->height, c.texelsPerPixel > 1 ? 4 : 8);
        const std::vector<int> reds = TopRow(*part.texture);
        ASSERT_EQ(reds.size(), c.reds.size());
        for (std::size_t i = 0; i < reds.size(); ++i)
            EXPECT_NEAR(reds[i], c.reds[i], 1) << "texel " << i;
        EXPECT_NEAR(part.uv.x, c.inCut.x, 1e-4);
        EXPECT_NEAR(part.uv.y, c.inCut.y, 1e-4);
        EXPECT_NEAR(part.uv.z, c.inCut.z, 1e-4);
        EXPECT_NEAR(part.uv.w, c.inCut.w, 1e-4);
        EXPECT_EQ(cache.GetPart(atlas_, c.texelsPerPixel, c.uv).texture, part.texture)
            << "asked again, the same cut";
    }
}

}  // namespace
