// bench-deps: tt_leaderboard tt_backend_headless tt_backend_sdl
// A frame of the open leaderboard popup while a finger drags its 10,000-row list: the game's
// own popup, built by its installers, with the rows handed in as a fetch would. Headless: the
// frame's logic (input, drag, row placement, layout). Drawn: the same frame through the
// desktop window's drawing, on SDL's software renderer without a display.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "backend/headless/headless_backend.h"
#include "backend/sdl/sdl_backend.h"
#include "engine/entity.h"
#include "engine/installer.h"
#include "engine/ui.h"
#include "leaderboard/install.h"
#include "net/install.h"
#include "saved_data/install.h"
#include "screens/install.h"
#include "screens/popup_manager.h"

namespace {

struct PopupScene {
    engine::World world;
    engine::Installation installation;
    Packs::LeaderboardPopupParts parts;
    engine::Rect list{};

    PopupScene()
        : installation(world, {{"storage", {{"inMemory", true}}}, {"logEnabled", false}},
                       core::AssetPaths::Default()) {
        world.screen = {540, 960, {0, 0, 540, 960}};
        installation.Add<Packs::SavedDataInstaller>();
        installation.Add<net::NetInstaller>();
        auto& screens = installation.Add<Packs::ScreensInstaller>();
        installation.Add<Packs::LeaderboardInstaller>();
        Packs::UiKit& ui = *screens.assets.ui;
        engine::Entity* root = world.CreateEntity("Game");
        root->SetActive(false);
        world.CreateEntity("EventSystem", root)->AddComponent<engine::EventSystem>();
        engine::SceneSlots slots;
        slots.root = root;
        slots.hud = ui.Canvas("HudCanvas", 0, root);
        slots.popups =
            ui.Rect(ui.Canvas("PopupCanvas", 10, root), "Popups", Packs::Anchors::Fill())->entity();
        installation.Wire(slots);
        slots.popups->AddComponent<Packs::PopupManager>()->popupEvent = screens.assets.popupEvent;
        root->SetActive(true);
        parts = installation.Get<Packs::LeaderboardInstaller>().assets.leaderboardPopup;
    }

    // Opens the popup and hands it the rows, as a fetch answering would.
    void Open(engine::World& w, const std::function<void()>& step) {
        parts.popup->Open();
        // No server here: the request the popup made is dropped and its answer handed in.
        parts.getTop->StopLastAction();
        Packs::TopScoreData data;
        data.userScore.id = "me";
        for (int i = 0; i < 10000; ++i) {
            Packs::ScoreRecordData r;
            r.id = std::to_string(i);
            r.name = "Player " + std::to_string(i);
            r.score = 1000000 - 97 * i;
            r.rank = i + 1;
            r.publicData = R"({"avatarId":3,"isVip":false,"country":"Iceland"})";
            data.topScore.push_back(r);
        }
        parts.getTop->onGotData.Invoke(data);
        for (int i = 0; i < 30; ++i)
            step();
        list = parts.list->viewport->ScreenRect();
        (void)w;
    }
};

// A finger going down the list and back, a little every frame, for as long as it runs.
struct Finger {
    float x, low, high, at;
    float step = 6;
    explicit Finger(engine::Rect r)
        : x(r.Center().x), low(r.y + 40), high(r.y + r.height - 40), at(r.y + 40) {}
    void Begin(engine::Input& in) { in.Press({x, at}); }
    void Move(engine::Input& in) {
        at += step;
        if (at > high || at < low)
            step = -step;
        in.Move({x, at});
    }
};

void BM_PopupFrameWhileDragging(benchmark::State& state) {
    PopupScene scene;
    backend::HeadlessBackend backend(scene.world);
    scene.Open(scene.world, [&] { backend.Step(); });
    Finger finger(scene.list);
    finger.Begin(scene.world.input);
    backend.Step();
    for (auto _ : state) {
        finger.Move(scene.world.input);
        backend.Step();
    }
    state.counters["liveRows"] = static_cast<double>(scene.parts.list->placedItems().size());
    state.counters["listTop"] = scene.parts.list->contentView->anchoredPosition.y;
}
BENCHMARK(BM_PopupFrameWhileDragging)->Unit(benchmark::kMicrosecond);

void BM_PopupFrameWhileDraggingDrawn(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    PopupScene scene;
    backend::SdlBackend::Options options;
    options.software = true;
    options.hidden = true;
    backend::SdlBackend window(options);
    if (!window.ok()) {
        state.SkipWithError("no SDL renderer");
        return;
    }
    // Frames as fast as they come: the benchmark measures the work, not the pacing.
    scene.world.application.targetFrameRate = 1000000;
    scene.Open(scene.world, [&] { window.Frame(scene.world); });
    Finger finger(scene.list);
    finger.Begin(scene.world.input);
    window.Frame(scene.world);
    for (auto _ : state) {
        finger.Move(scene.world.input);
        window.Frame(scene.world);
    }
}
BENCHMARK(BM_PopupFrameWhileDraggingDrawn)->Unit(benchmark::kMicrosecond);

}  // namespace
