// A pulse's frames drawn over what was kept of the pixels below it: wherever the pulse
// goes within its reach, the target shows what drawing the frame whole shows, what lies
// above the pulse included, and what was kept goes when told.
#include "backend/sdl/pulse_backdrop.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "backend/sdl/gpu_texture.h"
#include "engine/draw_list.h"

namespace {

constexpr int kSize = 64;

struct Target {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    Target() { SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND); }
    ~Target() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    Uint32 At(int x, int y) const {
        Uint32 v;
        std::memcpy(&v, static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4, 4);
        return v & 0xffffff;
    }
    void DrawWhole(const engine::DrawList& list) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        backend::Submit(list, renderer);
        SDL_RenderFlush(renderer);
    }
};

int Differ(const Target& a, const Target& b) {
    int n = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            n += a.At(x, y) != b.At(x, y) ? 1 : 0;
    return n;
}

// A picture checked pixel by pixel, so a copy a pixel off shows. It is drawn at its own size:
// SDL's scaled copies shift their texels with the clip rectangle, pulses or not.
constexpr int kChecks = 16;
struct Checks {
    backend::GpuTexture texture;
    explicit Checks(SDL_Renderer* renderer) {
        texture.id = engine::DrawTexture::NextId();
        texture.width = texture.height = kChecks;
        texture.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_STATIC, kChecks, kChecks);
        std::vector<Uint32> pixels(kChecks * kChecks);
        for (int i = 0; i < kChecks * kChecks; ++i)
            pixels[static_cast<std::size_t>(i)] = (i + i / kChecks) % 2 ? 0xffd02040 : 0x9020a0f0;
        SDL_UpdateTexture(texture.texture, nullptr, pixels.data(), kChecks * 4);
        SDL_SetTextureBlendMode(texture.texture, SDL_BLENDMODE_BLEND);
    }
    ~Checks() { SDL_DestroyTexture(texture.texture); }
};

// Below: a shaded background and the checked picture twice over part of it; then the pulse,
// a see-through square about (32, 32); above: a see-through bar across the pulse and a
// square far from it.
struct Frame {
    engine::DrawList list;
    std::size_t pulse = 0;  // the pulse's first vertex
    engine::DrawRect reach{14, 14, 36, 36};

    Frame(const engine::DrawTexture* checks, float pulseHalf, engine::DrawColor shade) {
        list.SetClip({0, 0, kSize, kSize});
        const engine::DrawVertex ground[4] = {{{0, 0}, {20, 40, 60, 255}, {}},
                                              {{64, 0}, shade, {}},
                                              {{64, 64}, {60, 20, 40, 255}, {}},
                                              {{0, 64}, {10, 90, 30, 255}, {}}};
        const int corners[6] = {0, 1, 2, 0, 2, 3};
        list.Triangles(nullptr, ground, 4, corners, 6);
        const engine::DrawPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (float at : {12.f, 31.f}) {
            const engine::DrawPoint picture[4] = {
                {at, at}, {at + kChecks, at}, {at + kChecks, at + kChecks}, {at, at + kChecks}};
            list.Quad(checks, picture, uv, {255, 255, 255, 255});
        }
        pulse = list.vertexCount();
        const float lo = 32 - pulseHalf, hi = 32 + pulseHalf;
        const engine::DrawPoint square[4] = {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}};
        list.Quad(nullptr, square, uv, {250, 240, 200, 170});
        const engine::DrawPoint bar[4] = {{0, 28}, {64, 28}, {64, 36}, {0, 36}};
        list.Quad(nullptr, bar, uv, {40, 40, 255, 120});
        list.SetClip({0, 0, kSize, kSize});
        list.FillRect({54, 2, 8, 8}, {0, 200, 0, 255});
    }
};

TEST(PulseBackdropTest, PulseFramesShowWhatTheWholeFrameShows) {
    Target window, reference;
    Checks checks(window.renderer);
    Checks checksThere(reference.renderer);
    backend::PulseBackdrop backdrop(window.renderer, SDL_PIXELFORMAT_RGB888);
    const engine::DrawColor shade{200, 120, 30, 255};
    Frame shown(&checks.texture, 10, shade);
    window.DrawWhole(shown.list);
    std::vector<SDL_Rect> rects;
    // Larger, smaller, the largest, back: every size within the reach.
    for (float half : {12.f, 9.f, 16.f, 6.5f, 10.f}) {
        SCOPED_TRACE(testing::Message() << "half " << half);
        Frame next(&checks.texture, half, shade);
        const auto changed = next.list.ChangedSince(shown.list);
        ASSERT_FALSE(changed.empty());
        ASSERT_TRUE(backdrop.Draw(next.list, next.reach, next.pulse, changed, rects));
        EXPECT_FALSE(rects.empty());
        reference.DrawWhole(Frame(&checksThere.texture, half, shade).list);
        EXPECT_EQ(Differ(window, reference), 0);
        shown = std::move(next);
    }
    EXPECT_EQ(backdrop.keeps(), 1);

    // What lies below changes: told so, the backdrop keeps it anew.
    const engine::DrawColor other{30, 200, 220, 255};
    Frame changed(&checks.texture, 12, other);
    window.DrawWhole(changed.list);
    backdrop.Forget();
    Frame moved(&checks.texture, 14, other);
    ASSERT_TRUE(backdrop.Draw(moved.list, moved.reach, moved.pulse,
                              moved.list.ChangedSince(changed.list), rects));
    reference.DrawWhole(Frame(&checksThere.texture, 14, other).list);
    EXPECT_EQ(Differ(window, reference), 0);
    EXPECT_EQ(backdrop.keeps(), 2);
}

// A changed area beyond the reach is not the backdrop's to draw: it draws nothing.
TEST(PulseBackdropTest, AnAreaBeyondTheReachIsRefused) {
    Target window, before;
    Checks checks(window.renderer);
    backend::PulseBackdrop backdrop(window.renderer, SDL_PIXELFORMAT_RGB888);
    Frame frame(&checks.texture, 10, {200, 120, 30, 255});
    window.DrawWhole(frame.list);
    SDL_BlitSurface(window.surface, nullptr, before.surface, nullptr);
    std::vector<SDL_Rect> rects;
    EXPECT_FALSE(backdrop.Draw(frame.list, frame.reach, frame.pulse, {{10, 10, 50, 20}}, rects));
    EXPECT_FALSE(backdrop.Draw(frame.list, frame.reach, frame.list.vertexCount() + 4,
                               {{20, 20, 10, 10}}, rects));
    EXPECT_TRUE(rects.empty());
    EXPECT_EQ(Differ(window, before), 0);
    EXPECT_EQ(backdrop.keeps(), 0);
}

}  // namespace
