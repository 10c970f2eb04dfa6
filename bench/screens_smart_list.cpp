// bench-deps: tt_screens tt_engine tt_backend_headless
// One OnMoved pass of the virtualised list over 10,000 rows: a small step (rows in view
// stay, one row leaves and one comes), and a jump far down (every row leaves, and the
// list walks from row 0 to the first row in view).
#include <benchmark/benchmark.h>

#include "backend/headless/headless_backend.h"
#include "engine/entity.h"
#include "engine/ui.h"
#include "screens/smart_list_view.h"

namespace {

using namespace engine;

class Row : public Packs::ObjPooler {};

struct ListScene {
    World world;
    backend::HeadlessBackend backend{world};
    RectTransform* content = nullptr;
    Packs::SmartListView* list = nullptr;

    explicit ListScene(int rows) {
        Entity* canvas = world.CreateEntity("Canvas");
        canvas->AddComponent<Canvas>();
        Entity* view = world.CreateEntity("Viewport", canvas);
        auto* viewport = view->AddComponent<RectTransform>();
        viewport->pivot = {0.5f, 1};
        viewport->sizeDelta = {900, 1300};
        view->AddComponent<RectMask>();
        content = world.CreateEntity("Content", view)->AddComponent<RectTransform>();
        content->anchorMin = content->anchorMax = {0.5f, 1};
        content->pivot = {0.5f, 1};
        auto recipe = std::make_shared<const Recipe>([](World& world, Entity* parent) {
            Entity* e = world.CreateEntity("Row", parent);
            auto* rt = e->AddComponent<RectTransform>();
            rt->anchorMin = rt->anchorMax = {0.5f, 1};
            rt->sizeDelta = {860, 140};
            e->AddComponent<Image>();
            e->AddComponent<Row>();
            return e;
        });
        Row* templ = world.Build(recipe, content->entity())->GetComponent<Row>();
        list = view->AddComponent<Packs::SmartListView>();
        list->contentView = content;
        list->viewport = viewport;
        list->itemTemplate.SetValue(templ);
        list->layoutConfig.paddingTop = -82;
        list->layoutConfig.paddingBottom = 106;
        list->layoutConfig.spacing = {0, 12};
        list->activeItemCount = 12;
        backend.Step();
        list->Setup(rows, [](int, Packs::IObjPooler* item) { static_cast<Row*>(item)->Active(); });
    }
    void MoveTo(float top) {
        content->anchoredPosition = {0, top};
        content->Layout();
        list->OnMoved();
    }
};

void BM_OnMovedStep(benchmark::State& state) {
    ListScene scene(10000);
    float top = 0;
    for (auto _ : state) {
        top += 30;  // about a fifth of a row a frame: an ordinary drag
        if (top > 1.5e6f)
            top = 0;
        scene.MoveTo(top);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OnMovedStep)->Unit(benchmark::kMicrosecond);

void BM_OnMovedJump(benchmark::State& state) {
    ListScene scene(10000);
    bool far = false;
    for (auto _ : state) {
        far = !far;
        // Alternating between the top and near the end: every row leaves each time.
        scene.MoveTo(far ? 9990.0f * 152 : 0.0f);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OnMovedJump)->Unit(benchmark::kMicrosecond);

}  // namespace
