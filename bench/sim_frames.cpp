// bench-deps: tt_app
// Headless frames per second of the simulator on a 300-tile board while tiles fly to the tray:
// the greedy player taps whenever the tray is at rest, as `tiletrio sim` plays, and every frame
// runs touch dispatch, the tiles' colour tasks and the tray. `flying_share` is the share of
// measured steps after which a tray tile was still moving.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/sim/board_sight.h"
#include "app/sim/greedy_bot.h"
#include "app/sim/level_simulator.h"
#include "board/bottom_tray_view.h"
#include "core/log.h"

namespace {

namespace fs = std::filesystem;

// Content with one level: 300 tiles in stacked, half-shifted layers of a 10 x 6 grid, and the
// shipped icons.
std::string MakeContent() {
    fs::path dir = fs::temp_directory_path() / "tiletrio_bench_sim";
    fs::create_directories(dir / "levels");
    fs::create_directories(dir / "maps");
    fs::create_directories(dir / "icons");
    fs::copy_file(TT_SOURCE_DIR "/assets/icons/icons.json", dir / "icons" / "icons.json",
                  fs::copy_options::overwrite_existing);
    std::ofstream(dir / "levels" / "levels.json")
        << R"([{"ID":1,"MapID":1,"LevelID":1,"Map":1,"Difficulty":12,"BaseGold":0,)"
           R"("StarGold1":0,"StarGold2":0,"StarGold3":0,"Condition":0}])";
    std::string layers;
    for (int layer = 0, placed = 0; placed < 300; ++layer) {
        std::string tiles;
        int shift = (layer % 2) * 50;
        for (int i = 0; i < 60 && placed < 300; ++i, ++placed)
            tiles += fmt::format("{}[{},{},0]", tiles.empty() ? "" : ",",
                                 (i % 10) * 100 - 450 + shift, (i / 10) * 100 - 250 + shift);
        layers += fmt::format(R"({}{{"p":[0,0,{}],"t":[{}]}})", layers.empty() ? "" : ",",
                              layer * 10, tiles);
    }
    std::ofstream(dir / "maps" / "map_001.json")
        << fmt::format(R"({{"p":[0,0,0],"l":[{}]}})", layers);
    return dir.string();
}

void BM_SimFramesWhileTilesFly(benchmark::State& state) {
    core::Log::SetEnabled(false);
    app::sim::SimOptions options;
    options.assetsDir = MakeContent();
    app::sim::LevelSimulator sim(options);
    std::string error;
    if (!sim.Load(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    app::sim::GreedyBot bot;
    GameComponents::MapView* map = nullptr;
    long frames = 0, flying = 0;
    for (auto _ : state) {
        GameComponents::BottomTrayView* tray = map ? map->GetBottomTrayView() : nullptr;
        if (!map || (tray->IsEmpty() && map->GetCellCount() == 0) || tray->IsFull()) {
            state.PauseTiming();
            map = sim.StartBoard(1);
            tray = map->GetBottomTrayView();
            state.ResumeTiming();
        }
        long before = sim.world().time.frameCount;
        const app::sim::SeenTile* pick = nullptr;
        app::sim::BoardSight sight;
        if (sim.TrayAtRest()) {
            sight = app::sim::LookAtBoard(*map);
            pick = bot.Choose(sight, {});
        }
        if (pick)
            sim.Tap(pick->cell);  // a press frame and a release frame
        else
            sim.backend().Step();
        frames += sim.world().time.frameCount - before;
        flying += tray->Moving() ? 1 : 0;
    }
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["flying_share"] =
        frames ? static_cast<double>(flying) / static_cast<double>(state.iterations()) : 0.0;
    core::Log::SetEnabled(true);
}
BENCHMARK(BM_SimFramesWhileTilesFly)->Unit(benchmark::kMicrosecond);

}  // namespace
