// bench-deps: tt_backend_sdl tt_backend_draw tt_engine
// What a frame costs on the software path, pixels included: the board of flying_board.h on
// a 540 x 960 window of SDL's software renderer drawing into the window's own pixels, each
// frame drawing and presenting only what changed, as the game does where OpenGL is a
// software rasteriser; the same where the tiles freed fade; the same where the tiles land on a
// shaped shelf and triples vanish in sparks; and a frame of the same board, still, where only a
// pulsing hand over it moves (the tutorial's idle screen). Runs on SDL's dummy video driver, so no
// display is needed.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "backend/draw/scene_drawer.h"
#include "backend/sdl/gpu_texture.h"
#include "backend/sdl/pulse_backdrop.h"
#include "backend/sdl/sdl_textures.h"
#include "engine/draw_list.h"
#include "engine/entity.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "engine/shape.h"
#include "flying_board.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;

// SDL's software renderer on a hidden window, as the game makes it where OpenGL is software:
// drawing into the window's pixels, each call drawn as it comes.
struct SoftwareWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;

    explicit SoftwareWindow(benchmark::State& state) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            state.SkipWithError(SDL_GetError());
            return;
        }
        window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "0");
        renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
        if (!renderer) {
            state.SkipWithError(SDL_GetError());
            return;
        }
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    }
    ~SoftwareWindow() {
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
        SDL_Quit();
    }
    SoftwareWindow(const SoftwareWindow&) = delete;
    SoftwareWindow& operator=(const SoftwareWindow&) = delete;
};

// The whole board drawn a few times, until the still layer holds it; `shown` is the last.
void DrawWhole(backend::SceneDrawer& drawer, engine::World& world, SDL_Renderer* renderer,
               std::unique_ptr<engine::DrawList>& list, std::unique_ptr<engine::DrawList>& shown) {
    for (int i = 0; i < 20; ++i) {
        drawer.Build(world, kWidth, kHeight, *list);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        backend::Submit(*list, renderer);
        SDL_RenderFlush(renderer);
        std::swap(list, shown);
    }
}

// Frames of `board` on the software path, `step` moving the world on between them.
void RunFrames(benchmark::State& state, FlyingBoard& board, const std::function<void()>& step) {
    SoftwareWindow sdl(state);
    if (!sdl.renderer)
        return;
    SDL_Window* window = sdl.window;
    SDL_Renderer* renderer = sdl.renderer;
    {
        backend::SdlTextures textures(renderer);
        backend::SceneDrawer drawer(textures);
        auto list = std::make_unique<engine::DrawList>();
        auto shown = std::make_unique<engine::DrawList>();
        std::vector<SDL_Rect> rects;
        DrawWhole(drawer, board.world, renderer, list, shown);
        long long pixels = 0;
        const long squaresBefore = drawer.still().squaresPainted();
        const long pixelsBefore = drawer.still().pixelsPainted();
        for (auto _ : state) {
            step();
            drawer.Build(board.world, kWidth, kHeight, *list);
            const std::vector<engine::DrawRect> changed = list->ChangedSince(*shown);
            backend::SubmitAreas(*list, renderer, changed, rects);
            SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
            for (const SDL_Rect& r : rects)
                pixels += static_cast<long long>(r.w) * r.h;
            std::swap(list, shown);
        }
        state.SetItemsProcessed(state.iterations());
        state.counters["changed_pixels"] = benchmark::Counter(
            static_cast<double>(pixels) / static_cast<double>(state.iterations()));
        state.counters["layer_squares_painted"] =
            benchmark::Counter(static_cast<double>(drawer.still().squaresPainted() - squaresBefore),
                               benchmark::Counter::kAvgIterations);
        state.counters["layer_pixels_painted"] =
            benchmark::Counter(static_cast<double>(drawer.still().pixelsPainted() - pixelsBefore),
                               benchmark::Counter::kAvgIterations);
    }
}

void BM_SoftwareFramesWhileTilesFly(benchmark::State& state) {
    FlyingBoard board(kWidth, kHeight, TT_SOURCE_DIR "/assets/icons/icons.png");
    RunFrames(state, board, [&] { board.Step(); });
}
BENCHMARK(BM_SoftwareFramesWhileTilesFly)->Unit(benchmark::kMicrosecond);

// The same, where the tiles each flight frees fade from grey to white where they stand, under
// the tiles above them, as the game's do.
void BM_SoftwareFramesWhileFreedTilesFade(benchmark::State& state) {
    FlyingBoard board(kWidth, kHeight, TT_SOURCE_DIR "/assets/icons/icons.png");
    board.fadeFreed = true;
    RunFrames(state, board, [&] { board.Step(); });
}
BENCHMARK(BM_SoftwareFramesWhileFreedTilesFade)->Unit(benchmark::kMicrosecond);

// The same, where the tiles land: on a shelf with rounded corners, a lip and a soft shadow,
// and every third landing a burst of sparks, as a triple vanishing from the tray makes.
void BM_SoftwareFramesWhileTriplesVanish(benchmark::State& state) {
    FlyingBoard board(kWidth, kHeight, TT_SOURCE_DIR "/assets/icons/icons.png");
    engine::Entity* shelf = board.world.CreateEntity("Shelf");
    shelf->transform().SetLocalPosition({0, -7, 0.5f});
    auto* look = shelf->AddComponent<engine::SpriteRenderer>();
    look->SetColor({0.12f, 0.2f, 0.24f, 1});
    look->SetSize({7.6f, 1.4f});
    engine::Shape shape;
    shape.cornerRadius = 0.25f;
    shape.shade = 0.2f;
    shape.lip = 0.07f;
    shape.shadowBlur = 0.3f;
    shape.shadowOffset = {0, -0.1f};
    shape.shadowAlpha = 0.45f;
    look->SetShape(shape);
    auto* sparks = board.world.CreateEntity("Sparks")->AddComponent<engine::ParticleSystem>();
    long frame = 0;
    RunFrames(state, board, [&] {
        board.Step();
        if (frame++ % 24 == 0) {
            for (int i = 0; i < 16; ++i) {
                const float a = static_cast<float>(i) * 0.3927f;  // a sixteenth of a turn
                sparks->Emit(engine::EmitParams{{static_cast<float>(i % 3) - 1, -7, 0},
                                                {2.2f * std::cos(a), 2.2f * std::sin(a), 0},
                                                0.35f,
                                                0.13f,
                                                {1.0f, 0.8f, 0.3f, 1}});
            }
        }
        board.world.Step(1.0f / 60, 1.0f / 60);
    });
}
BENCHMARK(BM_SoftwareFramesWhileTriplesVanish)->Unit(benchmark::kMicrosecond);

// The board keeps still; a hand over it pulses as the tutorial's does, and each frame moves
// it on by a pixel, as the window does between the game's steps. Arg 1 copies back what lies
// below the hand, kept once (PulseBackdrop); arg 0 draws everything the changed rectangle
// reaches, as before there was a backdrop.
void BM_SoftwarePulseFrame(benchmark::State& state) {
    const bool kept = state.range(0) != 0;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SoftwareWindow sdl(state);
    if (!sdl.renderer)
        return;
    SDL_Window* window = sdl.window;
    SDL_Renderer* renderer = sdl.renderer;
    {
        FlyingBoard board(kWidth, kHeight, TT_SOURCE_DIR "/assets/icons/icons.png");
        auto* picture = board.world.CreateAsset<engine::Texture>("hand");
        picture->path = TT_SOURCE_DIR "/assets/ui/hand.png";
        picture->width = picture->height = 128;
        auto* sprite = board.world.CreateAsset<engine::Sprite>("hand");
        sprite->texture = picture;
        sprite->rect = {0, 0, 128, 128};
        engine::Entity* e = board.world.CreateEntity("Hand");
        e->transform().SetLocalPosition({0.6f, 0.4f, -2});
        auto* hand = e->AddComponent<engine::SpriteRenderer>();
        hand->SetSprite(sprite);
        hand->SetSize({0.85f, 0.85f});
        hand->SetDrawPulse({0.8f, 0.1f});
        backend::SdlTextures textures(renderer);
        backend::SceneDrawer drawer(textures);
        backend::PulseBackdrop backdrop(renderer, SDL_GetWindowPixelFormat(window));
        auto list = std::make_unique<engine::DrawList>();
        auto shown = std::make_unique<engine::DrawList>();
        std::vector<SDL_Rect> rects;
        DrawWhole(drawer, board.world, renderer, list, shown);
        const engine::DrawRect screen{0, 0, kWidth, kHeight};
        double ahead = 0;
        long long pixels = 0;
        for (auto _ : state) {
            ahead = drawer.PulsesMoveAt() - board.world.time.time;
            *list = *shown;
            if (!drawer.MovePulses(*list, board.world, ahead)) {
                state.SkipWithError("the pulse cannot move alone");
                break;
            }
            const std::vector<engine::DrawRect> changed = list->ChangedSince(*shown);
            const auto span = drawer.PulsesSpan(screen);
            if (!kept || !span ||
                !backdrop.Draw(*list, span->reach, span->firstVertex, changed, rects))
                backend::SubmitAreas(*list, renderer, changed, rects);
            SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
            for (const SDL_Rect& r : rects)
                pixels += static_cast<long long>(r.w) * r.h;
            std::swap(list, shown);
        }
        state.SetItemsProcessed(state.iterations());
        state.counters["changed_pixels"] = benchmark::Counter(
            static_cast<double>(pixels) / static_cast<double>(state.iterations()));
        state.counters["kept"] = benchmark::Counter(static_cast<double>(backdrop.keeps()));
    }
}
BENCHMARK(BM_SoftwarePulseFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
