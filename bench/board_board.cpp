// bench-deps: tt_board tt_backend_headless
// Board start-up, one cover recomputation, and headless frames while tiles fly to the tray.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "backend/headless/headless_backend.h"
#include "board/board_template.h"
#include "board/bottom_tray_view.h"
#include "board/cover_rule.h"
#include "board/map_camera_view.h"
#include "board/map_view.h"
#include "core/log.h"
#include "core/random.h"
#include "engine/camera.h"
#include "icons/icon_store.h"

namespace {

using namespace GameComponents;

// Stacked layers of an 8-wide grid, each layer shifted by half a tile, like authored maps.
std::string StackedMap(int tiles) {
    // Tiles fill 48 to a layer, eight across and six down, and placed runs on between layers, so
    // the last one may be partial. For 99 tiles the layers hold 48, 48 and 3; for 498 there are
    // ten full layers and one of 18.
    std::string layers;
    int placed = 0;
    for (int layer = 0; placed < tiles; ++layer) {
        std::string t;
        // Odd layers move by 50 on both axes, so an inner tile there sits over the corners of four
        // tiles in the layer before it.
        int shift = (layer % 2) * 50;
        for (int i = 0; i < 48 && placed < tiles; ++i, ++placed) {
            if (!t.empty())
                t += ",";
            // For i = 47 in an even layer this gives 7 * 100 - 350 = 350 and 5 * 100 - 250 = 250,
            // the corner opposite the first tile at -350, -250.
            t += fmt::format("[{},{},0]", (i % 8) * 100 - 350 + shift, (i / 8) * 100 - 250 + shift);
        }
        if (!layers.empty())
            layers += ",";
        // Doubled braces print as single ones. Depth falls by 10 for each layer, so layer 2 gets z
        // = -20.
        layers += fmt::format(R"({{"p":[0,0,{}],"t":[{}]}})", -layer * 10, t);
    }
    return fmt::format(R"({{"p":[0,0,0],"l":[{}]}})", layers);
}

// Keeps one board alive at a time, built from a template that is made once in the constructor.
// Template building therefore stays outside the timed loops.
struct Bench {
    explicit Bench(int tiles) : backend(world) {
        core::Log::SetEnabled(false);
        // The seed is fixed before anything is built, so draws from core::Random start from the
        // same point in each benchmark run.
        core::Random::Seed(5);
        auto* texture = world.CreateAsset<engine::Texture>("icons");
        texture->width = texture->height = 1024;
        auto* store = world.CreateAsset<IconStore>("icons");
        for (int i = 0; i < 16; ++i) {
            auto* s = world.CreateAsset<engine::Sprite>("i");
            s->texture = texture;
            // Cuts the 1024 pixel texture into a 4 by 4 grid of 256 pixel cells; i = 6 lands at x
            // = 512, y = 256.
            s->rect = {static_cast<float>(i % 4 * 256), static_cast<float>(i / 4 * 256), 256, 256};
            store->icons.push_back(s);
        }
        assets.iconManager = world.CreateAsset<IconManager>("m");
        assets.iconManager->iconStore = store;
        std::string levels =
            R"([{"ID":1,"MapID":1,"LevelID":1,"Map":1,"Difficulty":12,"BaseGold":0,)"
            R"("StarGold1":0,"StarGold2":0,"StarGold3":0,"Condition":0}])";
        assets.levelAndMapReader = CreateReaders(world, levels, {StackedMap(tiles)});
        // Must come after the icon manager and the level reader are set, because assets is handed
        // over here.
        templ = BuildBoardTemplate(world, config, assets).root;
    }
    ~Bench() { core::Log::SetEnabled(true); }

    // Replaces the current board with a fresh copy of the template. Tile, tray and map pointers
    // taken from the previous board must not be used after this call.
    MapView* NewBoard() {
        if (board)
            world.Destroy(board);
        board = world.Instantiate(templ);
        map = board->GetComponent<MapView>();
        map->Init(0);
        return map;
    }

    // Declared before backend, which is constructed from it, and so also destroyed after it.
    engine::World world;
    backend::HeadlessBackend backend;
    BoardConfig config;
    BoardAssets assets;
    engine::Entity* templ = nullptr;
    engine::Entity* board = nullptr;
    MapView* map = nullptr;
};

void BM_BoardStartUp(benchmark::State& state) {
    Bench bench(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The timed part is destroying the previous board, copying the template and Init; the
        // first pass has no board to destroy.
        bench.NewBoard();
        state.PauseTiming();
        bench.backend.Step();  // frees the previous board
        state.ResumeTiming();
    }
    state.counters["tiles"] = static_cast<double>(bench.map->GetCellCount());
}
BENCHMARK(BM_BoardStartUp)->Arg(99)->Arg(300)->Arg(498)->Unit(benchmark::kMillisecond);

// What one recomputation after a tap costs: gather the shown tiles, decide, store the flags.
void BM_CoverRecompute(benchmark::State& state) {
    Bench bench(static_cast<int>(state.range(0)));
    MapView* map = bench.NewBoard();
    // Made once outside the loop, so constructing the grid is not part of the measurement.
    cover_rule::CoverGrid grid;
    for (auto _ : state) {
        auto tiles = map->FindAllIconCellView(false);
        // Filled in the order of tiles, which is what lets free[i] be written back to tiles[i]
        // below.
        std::vector<engine::Vec3> positions;
        positions.reserve(tiles.size());
        for (auto* t : tiles)
            positions.push_back(t->LocalPosition());
        std::vector<bool> free = grid.Compute(positions);
        for (std::size_t i = 0; i < tiles.size(); ++i)
            tiles[i]->SetCanCollect(free[i]);
        benchmark::DoNotOptimize(free);
    }
}
BENCHMARK(BM_CoverRecompute)->Arg(99)->Arg(300)->Arg(498)->Unit(benchmark::kMicrosecond);

// The tapped tile leaves the board or comes back between timed steps, as a tap and an undo do.
void ToggleUntimed(benchmark::State& state, IIconCellView* tile, bool& onBoard) {
    state.PauseTiming();
    onBoard = !onBoard;
    if (onBoard)
        tile->Show();
    else
        tile->Hide();
    state.ResumeTiming();
}

// What the board itself does after a tap and after an undo: the tapped tile leaves (or
// comes back) and the free tiles are worked out again. Only the recomputation is timed.
void BM_CoverAfterTap(benchmark::State& state) {
    Bench bench(static_cast<int>(state.range(0)));
    MapView* map = bench.NewBoard();
    IIconCellView* tapped = nullptr;
    for (auto* t : map->FindAllIconCellView(false))
        if (t->CanCollect() && !tapped)
            tapped = t;
    bool onBoard = true;
    for (auto _ : state) {
        ToggleUntimed(state, tapped, onBoard);
        map->CheckCanCollectStatus();
    }
    state.counters["tiles"] = static_cast<double>(map->FindAllIconCellView(true).size());
}
BENCHMARK(BM_CoverAfterTap)->Arg(99)->Arg(300)->Arg(498)->Unit(benchmark::kMicrosecond);

// Looking at the board after a tap or an undo, as a player bot or a help does: how many tiles
// are on it and which. Only the looking is timed.
void BM_LookAtBoardAfterTap(benchmark::State& state) {
    Bench bench(static_cast<int>(state.range(0)));
    MapView* map = bench.NewBoard();
    IIconCellView* tapped = map->FindAllIconCellView(false).front();
    bool onBoard = true;
    for (auto _ : state) {
        ToggleUntimed(state, tapped, onBoard);
        benchmark::DoNotOptimize(map->GetCellCount());
        benchmark::DoNotOptimize(map->FindAllIconCellView(false));
    }
}
BENCHMARK(BM_LookAtBoardAfterTap)->Arg(300)->Unit(benchmark::kMicrosecond);

// The frames right after a deal, while every tile fades to its free or covered colour (0.6 s,
// 36 frames; then a fresh deal, not timed).
void BM_FramesWhileTilesFade(benchmark::State& state) {
    Bench bench(300);
    bench.NewBoard();
    int frame = 0;
    for (auto _ : state) {
        if (++frame > 36) {
            state.PauseTiming();
            bench.NewBoard();
            bench.backend.Step();  // frees the old board
            frame = 1;
            state.ResumeTiming();
        }
        bench.backend.Step();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FramesWhileTilesFade)->Unit(benchmark::kMicrosecond);

// The decision alone: the grid against the plain all-pairs walk.
void BM_CoverDecision(benchmark::State& state) {
    Bench bench(static_cast<int>(state.range(0)));
    MapView* map = bench.NewBoard();
    // Positions are collected once before timing, so neither the tile lookup nor the flag writes
    // count here.
    std::vector<engine::Vec3> positions;
    for (auto* t : map->FindAllIconCellView(false))
        positions.push_back(t->LocalPosition());
    // The second argument picks the method: 0 runs the grid, 1 the plain walk.
    const bool plain = state.range(1) != 0;
    cover_rule::CoverGrid grid;
    for (auto _ : state) {
        if (plain) {
            int free = 0;
            for (std::size_t i = 0; i < positions.size(); ++i)
                free += cover_rule::IsFreePlain(i, positions) ? 1 : 0;
            benchmark::DoNotOptimize(free);
        } else {
            benchmark::DoNotOptimize(grid.Compute(positions));
        }
    }
    state.SetLabel(plain ? "plain walk" : "grid");
}
// The product gives six runs, each of the three board sizes with both methods on the same layout.
BENCHMARK(BM_CoverDecision)->ArgsProduct({{99, 300, 498}, {0, 1}})->Unit(benchmark::kMicrosecond);

// The frame of a press on a 300-tile board, which looks for the tiles under the pointer:
// on a covered tile (it shakes; arg 1) or where no tile is (arg 0). The release and the
// frames that play the shake out are not timed.
void BM_PressFrame(benchmark::State& state) {
    Bench bench(300);
    MapView* map = bench.NewBoard();
    for (int i = 0; i < 40; ++i)
        bench.backend.Step();  // the deal's fade ends
    engine::Camera* cam = map->mapCameraView->Cam();
    engine::Vec2 at{1, 1};
    if (state.range(0) != 0)
        for (auto* t : map->FindAllIconCellView(false))
            if (!t->CanCollect()) {
                const engine::Vec3 s = cam->WorldToScreenPoint(t->GetWorldPosition());
                at = {s.x, s.y};
                break;
            }
    for (auto _ : state) {
        bench.world.input.Press(at);
        bench.backend.Step();
        state.PauseTiming();
        bench.world.input.Release(at);
        for (int i = 0; i < 25; ++i)
            bench.backend.Step();
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) != 0 ? "on a covered tile" : "where no tile is");
}
BENCHMARK(BM_PressFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Frames of a 300-tile board while the player keeps tapping free tiles: a tap every fourth
// frame, so tray tiles are nearly always in flight; a full tray starts a fresh board, whose
// making and the freeing of the old one are not timed.
void BM_FramesWhileTilesFly(benchmark::State& state) {
    Bench bench(300);
    MapView* map = bench.NewBoard();
    long frame = 0;
    engine::Vec2 pending{-1, -1};
    for (auto _ : state) {
        BottomTrayView* tray = map->GetBottomTrayView();
        if (pending.x >= 0) {
            bench.world.input.Release(pending);
            pending = {-1, -1};
        } else if (frame % 4 == 0) {
            if (tray->IsFull() || map->GetCellCount() == 0) {
                state.PauseTiming();
                map = bench.NewBoard();
                bench.backend.Step();  // frees the old board, outside the timed frames
                state.ResumeTiming();
            }
            for (auto* t : map->FindAllIconCellView(false)) {
                if (!t->CanCollect())
                    continue;
                engine::Vec3 s =
                    map->mapCameraView->Cam()->WorldToScreenPoint(t->GetWorldPosition());
                pending = {s.x, s.y};
                bench.world.input.Press(pending);
                break;
            }
        }
        bench.backend.Step();
        ++frame;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FramesWhileTilesFly)->Unit(benchmark::kMicrosecond);

}  // namespace
