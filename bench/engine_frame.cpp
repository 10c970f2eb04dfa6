// bench-deps: tt_engine tt_backend_headless
// One headless frame with many updating components and many waiting frame tasks.
#include <benchmark/benchmark.h>

#include "backend/headless/headless_backend.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/world.h"

namespace {

class Spinner : public engine::Component {
  public:
    float angle = 0;

  protected:
    // Turns at 90 per unit of deltaTime, so a step of 0.1 adds 9.
    void Update() override { angle += world().time.deltaTime * 90.0f; }
};

class Waiter : public engine::Component {
  public:
    // Never finishes: each wake-up leads straight into another wait of 3600 seconds, so the task
    // stays suspended while frames are measured.
    engine::Task Wait() {
        for (;;)
            co_await engine::WaitSeconds{3600};
    }
};

// An argument of 1000 makes 2000 entities, half of them updating and half waiting.
void BM_HeadlessFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::World world;
    backend::HeadlessBackend backend(world);
    for (int i = 0; i < n; ++i)
        world.CreateEntity("spinner")->AddComponent<Spinner>();
    for (int i = 0; i < n; ++i) {
        auto* w = world.CreateEntity("waiter")->AddComponent<Waiter>();
        w->StartTask(w->Wait());
    }
    // One untimed frame first, so first-frame work stays out of the measurement.
    backend.Step();
    for (auto _ : state)
        backend.Step();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeadlessFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
