// bench-deps: tt_app tt_solver benchmark::benchmark
// Proving a dealt board winnable: a 150-tile deal of the shipped content, and the largest.
#include <benchmark/benchmark.h>

#include "app/sim/level_simulator.h"
#include "core/asset_paths.h"
#include "core/log.h"
#include "core/random.h"
#include "solver/deal_solver.h"

namespace {

// Deals a level through the real simulator and copies it into the solver's form, so the result
// does not depend on the simulator, which is gone on return.
solver::Deal DealLevel(int level, unsigned seed) {
    core::Log::SetEnabled(false);
    app::sim::SimOptions options;
    options.assetsDir = core::AssetPaths::Default().root;
    app::sim::LevelSimulator simulator(options);
    std::string error;
    simulator.Load(error);
    // Must come before StartBoard, so that the same seed and level give the same deal in each run.
    core::Random::Seed(app::sim::LevelSeed(seed, level));
    GameComponents::MapView* map = simulator.StartBoard(level);
    solver::Deal deal;
    for (GameComponents::IIconCellView* cell : map->FindAllIconCellView(false)) {
        // The two lists run in parallel: entry i of each describes the same tile.
        deal.positions.push_back(cell->GetWorldPosition());
        deal.icons.push_back(cell->IconIndex());
    }
    return deal;
}

void BM_SolveDeal(benchmark::State& state) {
    const solver::Deal deal = DealLevel(static_cast<int>(state.range(0)), 1);
    long long nodes = 0;
    for (auto _ : state) {
        // A new solver each time, so no search starts from an earlier one's state; its
        // construction is part of the measured time.
        solver::DealSolver solver(deal);
        solver::Solution s = solver.Solve(5'000'000);
        nodes = s.nodes;
        benchmark::DoNotOptimize(s.verdict);
    }
    state.counters["tiles"] = static_cast<double>(deal.positions.size());
    state.counters["nodes"] = static_cast<double>(nodes);
}
// Level 77 deals 141 tiles, level 120 the largest board (288).
BENCHMARK(BM_SolveDeal)->Arg(77)->Arg(120)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
