// bench-deps: tt_backend_draw tt_engine
// What drawing a frame costs before any pixel is touched: the scene drawer, the still layer
// and the changed rectangles, on a 300-tile board of five stacked layers while tiles fly
// (flying_board.h).
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/draw/scene_drawer.h"
#include "backend/draw/texture_maker.h"
#include "engine/draw_list.h"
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
    const engine::DrawTexture* Text(const std::string&, int, bool, int,
                                    backend::TextAlign) override {
        return nullptr;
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
    std::map<std::string, engine::DrawTexture> images_;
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

}  // namespace
