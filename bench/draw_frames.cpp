// bench-deps: tt_backend_draw tt_engine
// What drawing a frame costs before any pixel is touched: the scene drawer, the still layer
// and the changed rectangles, on a 300-tile board of five stacked layers while tiles fly
// (flying_board.h); and the same with a level's interface over it (bands, buttons with their
// counts, a shelf), laid out and drawn each frame as the game's loop does, though it keeps
// still while the tiles fly.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/draw/scene_drawer.h"
#include "backend/draw/texture_maker.h"
#include "engine/draw_list.h"
#include "engine/entity.h"
#include "engine/shape.h"
#include "engine/ui.h"
#include "flying_board.h"

namespace {

// A backend's textures without pixels: every texture an id and a size.
class NoPixels : public backend::TextureMaker {
  public:
    ~NoPixels() override {
        for (engine::DrawTexture* t : made_)
            delete t;
    }
    const engine::DrawTexture* Image(const std::string& path, float) override {
        engine::DrawTexture& t = images_[path];
        if (t.id == 0)
            t = {engine::DrawTexture::NextId(), 1024, 1024};
        return &t;
    }
    backend::TextureSize ImageSize(const std::string&) override { return {1024, 1024}; }
    const engine::DrawTexture* Text(const std::string& text, int px, bool, int,
                                    backend::TextAlign) override {
        engine::DrawTexture& t = texts_[text];
        if (t.id == 0)
            t = {engine::DrawTexture::NextId(), px * static_cast<int>(text.size()) / 2, px};
        return &t;
    }
    engine::DrawTexture* Painted(int w, int h, const engine::DrawList&, Blend) override {
        return Make(w, h);
    }
    bool Repaint(engine::DrawTexture*, const engine::DrawList&,
                 const std::vector<engine::DrawRect>&) override {
        return true;
    }
    engine::DrawTexture* Alias(const engine::DrawTexture* of) override {
        return Make(of->width, of->height);
    }
    void Free(engine::DrawTexture*) override {}
    void BeginFrame() override {}
    void EndFrame() override {}

  private:
    engine::DrawTexture* Make(int w, int h) {
        made_.push_back(new engine::DrawTexture{engine::DrawTexture::NextId(), w, h});
        return made_.back();
    }
    std::map<std::string, engine::DrawTexture> images_, texts_;
    std::vector<engine::DrawTexture*> made_;
};

// The board's size as the argument: a frame's cost follows the three tiles that fly, while
// what it keeps of the rest costs little a tile.
void BM_DrawWhileTilesFly(benchmark::State& state) {
    FlyingBoard board(1080, 1920, "icons.png", static_cast<int>(state.range(0)));
    NoPixels textures;
    backend::SceneDrawer drawer(textures);
    auto list = std::make_unique<engine::DrawList>();
    auto shown = std::make_unique<engine::DrawList>();
    long kept = 0;
    for (auto _ : state) {
        board.Step();
        drawer.Build(board.world, 1080, 1920, *list);
        kept += drawer.keptPieces();
        benchmark::DoNotOptimize(list->ChangedSince(*shown));
        std::swap(list, shown);
    }
    state.SetItemsProcessed(state.iterations());
    // Of the tiles, those drawn as in the frame before.
    state.counters["kept_pieces"] =
        benchmark::Counter(static_cast<double>(kept), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DrawWhileTilesFly)->Arg(300)->Arg(1200)->Unit(benchmark::kMicrosecond);

// A level's interface: a band above with the level and a counter, four buttons below, each a
// raised panel with a shadow, a lip, a label and a count badge, and the shelf the tiles fly to.
void AddInterface(engine::World& world) {
    engine::Entity* root = world.CreateEntity("Canvas");
    root->AddComponent<engine::Canvas>();
    auto panel = [&](engine::Entity* parent, engine::Vec2 anchor, engine::Vec2 at,
                     engine::Vec2 size, const engine::Shape& shape) {
        engine::Entity* e = world.CreateEntity("Panel", parent);
        auto* rt = e->AddComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        e->AddComponent<engine::Image>()->SetShape(shape);
        return e;
    };
    auto text = [&](engine::Entity* parent, const std::string& said, engine::Vec2 size) {
        engine::Entity* e = world.CreateEntity("Text", parent);
        e->AddComponent<engine::RectTransform>()->sizeDelta = size;
        e->AddComponent<engine::Text>()->SetText(said);
    };
    engine::Shape band;
    band.shade = 0.2f;
    band.shadowBlur = 12;
    band.shadowOffset = {0, -6};
    engine::Entity* top = panel(root, {0.5f, 1}, {0, -80}, {1000, 140}, band);
    text(top, "Level 12", {400, 80});
    text(panel(top, {0.85f, 0.5f}, {0, 0}, {160, 80}, {}), "288", {140, 60});
    engine::Shape button;
    button.cornerRadius = 28;
    button.shade = 0.25f;
    button.lip = 10;
    button.shadowBlur = 10;
    button.shadowOffset = {0, -6};
    engine::Shape badge;
    badge.cornerRadius = 24;
    for (int i = 0; i < 4; ++i) {
        engine::Entity* b =
            panel(root, {0.5f, 0}, {static_cast<float>(i) * 250 - 375, 120}, {200, 160}, button);
        text(b, "Help", {180, 60});
        text(panel(b, {1, 1}, {-20, -20}, {56, 56}, badge), std::to_string(i + 1), {48, 48});
    }
    engine::Shape shelf;
    shelf.cornerRadius = 30;
    shelf.shade = -0.15f;
    shelf.shadowBlur = 8;
    panel(root, {0.5f, 0}, {0, 330}, {1000, 170}, shelf);
}

void BM_DrawInterfaceWhileTilesFly(benchmark::State& state) {
    FlyingBoard board(1080, 1920, "icons.png");
    AddInterface(board.world);
    NoPixels textures;
    backend::SceneDrawer drawer(textures);
    auto list = std::make_unique<engine::DrawList>();
    auto shown = std::make_unique<engine::DrawList>();
    for (auto _ : state) {
        board.Step();
        benchmark::DoNotOptimize(backend::SceneDrawer::SceneVersion(board.world));
        drawer.Build(board.world, 1080, 1920, *list);
        benchmark::DoNotOptimize(list->ChangedSince(*shown));
        std::swap(list, shown);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawInterfaceWhileTilesFly)->Unit(benchmark::kMicrosecond);

}  // namespace
