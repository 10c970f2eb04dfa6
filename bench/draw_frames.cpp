// bench-deps: tt_backend_draw tt_engine
// What drawing a frame costs before any pixel is touched: the scene drawer, the still layer
// and the changed rectangles, on a 300-tile board of five stacked layers while tiles fly.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/draw/scene_drawer.h"
#include "backend/draw/texture_maker.h"
#include "engine/camera.h"
#include "engine/draw_list.h"
#include "engine/entity.h"
#include "engine/render.h"
#include "engine/world.h"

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

// Three tiles are in flight at once from the board towards the bottom, each for 24 frames, a
// new one leaving every eighth frame and the landed one put back in its place; the rest
// keep still.
void BM_DrawWhileTilesFly(benchmark::State& state) {
    engine::World world;
    world.screen.width = 1080;
    world.screen.height = 1920;
    engine::Entity* cam = world.CreateEntity("Camera");
    cam->transform().SetLocalPosition({0, 0, -10});
    cam->AddComponent<engine::Camera>()->SetOrthographicSize(8);
    auto* atlas = world.CreateAsset<engine::Texture>("icons");
    atlas->path = "icons.png";
    std::vector<engine::MeshRenderer*> tiles;
    for (int i = 0; i < 300; ++i) {
        const int layer = i / 60, cell = i % 60;
        const float shift = static_cast<float>(layer % 2) * 0.5f;
        engine::Entity* e = world.CreateEntity("tile");
        e->transform().SetLocalPosition({static_cast<float>(cell % 6) - 2.5f + shift,
                                         static_cast<float>(cell / 6) - 4.5f + shift,
                                         -static_cast<float>(layer) * 0.1f});
        auto* tile = e->AddComponent<engine::MeshRenderer>();
        engine::MaterialPropertyBlock block;
        block.SetTexture("_MainTex", atlas);
        const float u = static_cast<float>(i % 16) / 16;
        block.SetVector("_MinMax", {u, 0, u + 1.0f / 16, 0.25f});
        tile->SetPropertyBlock(block);
        tiles.push_back(tile);
    }
    NoPixels textures;
    backend::SceneDrawer drawer(textures);
    auto list = std::make_unique<engine::DrawList>();
    auto shown = std::make_unique<engine::DrawList>();
    long frame = 0;
    std::size_t next = 0;
    std::vector<std::pair<engine::MeshRenderer*, engine::Vec3>> flying;
    for (auto _ : state) {
        if (frame % 8 == 0) {
            engine::MeshRenderer* t = tiles[tiles.size() - 1 - next];
            next = (next + 1) % tiles.size();
            flying.push_back({t, t->transform().localPosition()});
        }
        for (auto it = flying.begin(); it != flying.end();) {
            engine::Transform& t = it->first->transform();
            const engine::Vec3 p =
                t.localPosition() + (engine::Vec3{0, -7, 0} - it->second) * (1.0f / 24);
            t.SetLocalPosition(p);
            if (p.y <= -6.9f) {
                t.SetLocalPosition(it->second);
                it = flying.erase(it);
            } else {
                ++it;
            }
        }
        drawer.Build(world, 1080, 1920, *list);
        benchmark::DoNotOptimize(list->ChangedSince(*shown));
        std::swap(list, shown);
        ++frame;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawWhileTilesFly)->Unit(benchmark::kMicrosecond);

}  // namespace
