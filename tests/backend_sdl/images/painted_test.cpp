// A draw list painted once into a texture and that texture copied onto the screen give the
// pixels the list itself draws there: soft edges, see-through shapes over each other, and a
// white picture tinted as it is copied.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "backend/draw/scene_drawer.h"
#include "backend/draw/shapes.h"
#include "backend/sdl/gpu_texture.h"
#include "backend/sdl/sdl_textures.h"
#include "engine/camera.h"
#include "engine/draw_list.h"
#include "engine/entity.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "engine/shape.h"
#include "engine/world.h"

namespace {

constexpr int kSize = 64;

// The window's pixels, over a ground that changes across them, so blending shows.
struct Screen {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    Screen() {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                static_cast<Uint32*>(surface->pixels)[y * surface->pitch / 4 + x] =
                    SDL_MapRGB(surface->format, static_cast<Uint8>(40 + x * 3),
                               static_cast<Uint8>(90 + y), static_cast<Uint8>(200 - x - y));
    }
    ~Screen() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    double Psnr(const Screen& other) const {
        double sum = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const Uint32 a = static_cast<const Uint32*>(surface->pixels)[y * kSize + x];
                const Uint32 b = static_cast<const Uint32*>(other.surface->pixels)[y * kSize + x];
                for (int shift = 0; shift < 24; shift += 8) {
                    const double d = static_cast<double>((a >> shift) & 0xff) -
                                     static_cast<double>((b >> shift) & 0xff);
                    sum += d * d;
                }
            }
        const double mse = sum / (3.0 * kSize * kSize);
        return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
    }
};

// A rounded outline in one colour with a soft edge of `feather` pixels.
void Rounded(engine::DrawList& list, float x0, float y0, float x1, float y1, engine::DrawColor c,
             float feather) {
    std::vector<engine::DrawPoint> points;
    for (engine::Vec2 p : backend::RoundedRect(x0, y0, x1, y1, 7, 5))
        points.push_back({p.x, p.y});
    const std::vector<engine::DrawColor> colours(points.size(), c);
    backend::FillConvex(list, points, colours, {(x0 + x1) / 2, (y0 + y1) / 2}, c, feather);
}

TEST(PaintedTest, ATextureCopiedDrawsWhatItsListDraws) {
    struct Case {
        const char* name;
        std::function<void(engine::DrawList&, engine::DrawColor tint)> paint;
        engine::DrawColor tint;  // the copy's colour; the list draws in it itself
    };
    auto times = [](engine::DrawColor a, engine::DrawColor b) {
        auto m = [](std::uint8_t x, std::uint8_t y) {
            return static_cast<std::uint8_t>((x * y + 127) / 255);
        };
        return engine::DrawColor{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
    };
    const Case cases[] = {
        {"a tile: shadow, body and face",
         [&](engine::DrawList& l, engine::DrawColor t) {
             Rounded(l, 10, 14, 54, 58, times({0, 0, 0, 77}, t), 3);
             Rounded(l, 8, 8, 52, 52, times({204, 184, 153, 255}, t), 1);
             Rounded(l, 11, 10, 49, 46, times({252, 247, 235, 255}, t), 1);
         },
         {255, 255, 255, 255}},
        {"see-through shapes over each other",
         [&](engine::DrawList& l, engine::DrawColor t) {
             Rounded(l, 4, 4, 40, 40, times({220, 40, 40, 160}, t), 2);
             Rounded(l, 20, 20, 60, 60, times({40, 60, 230, 120}, t), 2);
         },
         {255, 255, 255, 255}},
        {"a white disc, tinted and faded",
         [&](engine::DrawList& l, engine::DrawColor t) {
             std::vector<engine::DrawPoint> points;
             for (engine::Vec2 p : backend::Circle({32, 32}, 20, 16))
                 points.push_back({p.x, p.y});
             const std::vector<engine::DrawColor> rim(points.size(), times({255, 255, 255, 89}, t));
             backend::FillConvex(l, points, rim, {32, 32}, t, 1);
         },
         {250, 200, 60, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen direct, copied;
        engine::DrawList list;
        list.SetClip({0, 0, kSize, kSize});
        c.paint(list, c.tint);
        backend::Submit(list, direct.renderer);
        SDL_RenderFlush(direct.renderer);

        backend::SdlTextures textures(copied.renderer);
        engine::DrawList white;
        white.SetClip({0, 0, kSize, kSize});
        c.paint(white, {255, 255, 255, 255});
        engine::DrawTexture* painted =
            textures.Painted(kSize, kSize, white, backend::TextureMaker::Blend::Blend);
        ASSERT_NE(painted, nullptr);
        engine::DrawList copy;
        copy.SetClip({0, 0, kSize, kSize});
        const engine::DrawPoint q[4] = {{0, 0}, {kSize, 0}, {kSize, kSize}, {0, kSize}};
        const engine::DrawPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        copy.Quad(painted, q, uv, c.tint);
        backend::Submit(copy, copied.renderer);
        SDL_RenderFlush(copied.renderer);
        textures.Free(painted);
        EXPECT_GE(copied.Psnr(direct), 45);
    }
}

// The window's textures, but none painted: the drawer then draws everything in place.
class Unpainted : public backend::TextureMaker {
  public:
    explicit Unpainted(backend::TextureMaker& of) : of_(of) {}
    const engine::DrawTexture* Image(const std::string& path, float texelsPerPixel) override {
        return of_.Image(path, texelsPerPixel);
    }
    backend::TextureSize ImageSize(const std::string& path) override { return of_.ImageSize(path); }
    const engine::DrawTexture* Text(const std::string& text, int px, bool bold, int wrap,
                                    backend::TextAlign align) override {
        return of_.Text(text, px, bold, wrap, align);
    }
    engine::DrawTexture* Painted(int, int, const engine::DrawList&, Blend) override {
        return nullptr;
    }
    bool Repaint(engine::DrawTexture*, const engine::DrawList&,
                 const std::vector<engine::DrawRect>&) override {
        return false;
    }
    engine::DrawTexture* Alias(const engine::DrawTexture*) override { return nullptr; }
    void Free(engine::DrawTexture*) override {}
    void BeginFrame() override { of_.BeginFrame(); }
    void EndFrame() override { of_.EndFrame(); }

  private:
    backend::TextureMaker& of_;
};

// A 64-pixel screen of 8 pixels a unit, where the middle of the screen is a pixel's corner.
struct Scene {
    engine::World world;
    engine::ParticleSystem* system = nullptr;
    Scene() {
        world.screen.width = kSize;
        world.screen.height = kSize;
        engine::Entity* cam = world.CreateEntity("Camera");
        cam->transform().SetLocalPosition({0, 0, -10});
        auto* camera = cam->AddComponent<engine::Camera>();
        camera->SetOrthographicSize(4);
        camera->SetBackgroundColor({0.2f, 0.3f, 0.35f, 1});
        system = world.CreateEntity("Sparks")->AddComponent<engine::ParticleSystem>();
    }
    // The last of `frames` frames of the world as it stands.
    void Draw(backend::TextureMaker& textures, Screen& screen, int frames = 1) {
        backend::SceneDrawer drawer(textures);
        engine::DrawList list;
        for (int i = 0; i < frames; ++i)
            drawer.Build(world, kSize, kSize, list);
        backend::Submit(list, screen.renderer);
        SDL_RenderFlush(screen.renderer);
    }
};

// An upright shape that keeps still is copied from its picture from its second frame on, and
// looks as drawn in place: a panel with a soft shadow, a button with its lip, a sunken place,
// each starting part way into a pixel.
TEST(PaintedTest, ShapesKeptStillDrawWhatTheirOutlinesDraw) {
    struct Case {
        const char* name;
        engine::Vec3 at;
        engine::Vec2 size;
        engine::Color color;
        engine::Shape shape;
    };
    engine::Shape panel;
    panel.cornerRadius = 0.6f;
    panel.shade = 0.3f;
    panel.shadowBlur = 0.5f;
    panel.shadowOffset = {0.1f, -0.3f};
    panel.shadowAlpha = 0.4f;
    engine::Shape button;
    button.cornerRadius = 0.4f;
    button.lip = 0.25f;
    engine::Shape sunken;
    sunken.cornerRadius = 0.3f;
    sunken.shade = -0.25f;
    const Case cases[] = {
        {"a panel with a soft shadow", {0.3f, 0.1f, 0}, {5, 3.2f}, {0.9f, 0.8f, 0.6f, 1}, panel},
        {"a see-through panel", {-0.55f, 0.4f, 0}, {4, 4}, {0.2f, 0.4f, 0.9f, 0.7f}, panel},
        {"a button", {0.125f, -0.06f, 0}, {4.5f, 1.5f}, {0.95f, 0.45f, 0.1f, 1}, button},
        {"a sunken place", {0.71f, 0.33f, 0}, {1.2f, 1.3f}, {0.1f, 0.15f, 0.2f, 1}, sunken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        engine::Entity* e = scene.world.CreateEntity("Shape");
        e->transform().SetLocalPosition(c.at);
        auto* sprite = e->AddComponent<engine::SpriteRenderer>();
        sprite->SetSize(c.size);
        sprite->SetColor(c.color);
        sprite->SetShape(c.shape);
        Screen direct, copied;
        backend::SdlTextures forDirect(direct.renderer);
        Unpainted unpainted(forDirect);
        scene.Draw(unpainted, direct, 2);
        backend::SdlTextures forCopied(copied.renderer);
        scene.Draw(forCopied, copied, 2);
        EXPECT_GE(copied.Psnr(direct), 45);
    }
}

// A spark is copied from a picture of its disc, painted once for its size, and looks as its
// outline drawn in place does, as small as the smallest and as large as those of more corners.
TEST(PaintedTest, SparksCopiedFromTheirDiscsDrawWhatTheirOutlinesDraw) {
    struct Case {
        const char* name;
        float size;  // units across; a unit is 8 pixels
        engine::Color color;
    };
    const Case cases[] = {
        {"the smallest", 0.2f, {1, 1, 1, 1}},
        {"a quarter pixel over", 0.8125f, {1.0f, 0.8f, 0.2f, 0.9f}},
        {"faded", 1.0f, {0.3f, 0.9f, 1.0f, 0.4f}},
        {"large, of more corners", 2.0f, {1.0f, 0.3f, 0.4f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene sparks;
        for (engine::Vec3 at : {engine::Vec3{0, 0, 0}, engine::Vec3{-1.5f, 2, 0}})
            sparks.system->Emit(engine::EmitParams{at, {}, 1, c.size, c.color});
        Screen direct, copied;
        backend::SdlTextures forDirect(direct.renderer);
        Unpainted unpainted(forDirect);
        sparks.Draw(unpainted, direct);
        backend::SdlTextures forCopied(copied.renderer);
        sparks.Draw(forCopied, copied);
        EXPECT_GE(copied.Psnr(direct), 50);
    }
}

}  // namespace
