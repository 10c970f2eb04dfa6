// The whole game, headless, against the real reference server with its analytics collector
// and remote configuration: what a win reports, what a development build keeps to itself, and
// a served value changed while the game runs.
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ads/install.h"
#include "app/game_config.h"
#include "app/installers.h"
#include "app/scenes/game_scene.h"
#include "app/scenes/startup_scene.h"
#include "app/sim/board_sight.h"
#include "app/sim/greedy_bot.h"
#include "board/bottom_tray_view.h"
#include "board/icon_cell_view.h"
#include "board/map_camera_view.h"
#include "board/map_view.h"
#include "engine/camera.h"
#include "engine/text_entry.h"
#include "flow/install.h"
#include "flow/level_generator.h"
#include "leaderboard/install.h"
#include "localisation/current_language.h"
#include "localisation/install.h"
#include "platform/app_info.h"
#include "platform/data_folder.h"
#include "platform/device_info.h"
#include "platform/preference_store.h"
#include "remote_config/install.h"
#include "server/ads/ad_network_module.h"
#include "server/analytics/collector_module.h"
#include "server/core/server.h"
#include "server/leaderboard/leaderboard_module.h"
#include "server/remote_config/config_module.h"
#include "support/engine_fixture.h"
#include "toasts/install.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Runs the game and the server in one process, joined by real HTTP on the loopback address. A test
// may call ServeValues first, then StartServer, which sets url, then StartGame, which needs url
// and sets device; Events needs both the server and device. The helpers that use ASSERT return
// void because the macro demands it.
class GameOnServerTest : public testing_support::EngineTest {
  protected:
    GameOnServerTest() {
        // No notification service: the reminders question stays out of the way.
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
        // mkdtemp replaces the six X's in place, so the pattern has to be a writable string; the
        // unique folder keeps runs from sharing a database, values or preferences.
        std::string pattern = (std::filesystem::temp_directory_path() / "tt_services_XXXXXX");
        dir = ::mkdtemp(pattern.data());
        std::filesystem::create_directories(dir / "data");
        platform::SetDataFolder(dir / "data");
        // The shared store is process-wide, so it is reset once the data folder has moved;
        // otherwise an earlier test's preferences could show through.
        platform::PreferenceStore::ResetShared();
        valuesFile = dir / "values.json";
        // An empty set of values is in place before the server starts, so the configuration module
        // has a file to read even in tests that serve nothing.
        ServeValues(json::object());
    }
    ~GameOnServerTest() override {
        // The game goes first, while the server it talks to and the folder it uses still exist;
        // the files are removed last. A test may already have reset the server, and a second reset
        // does nothing.
        installation.reset();
        server.reset();
        // StartGame can turn this process-wide flag on through its patch, so it is put back for
        // the next test.
        platform::SetDevelopmentBuild(false);
        platform::PreferenceStore::ResetShared();
        platform::SetDataFolder({});
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // Replaces the whole served document, so a value left out of `values` is gone rather than
    // kept. {"deltaTimeShowInterstitial": 90} is written as {"tiletrio":
    // {"deltaTimeShowInterstitial": 90}}.
    void ServeValues(const json& values) {
        const auto temp = dir / "values.tmp";
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the rename below.
        std::ofstream(temp) << json{{"tiletrio", values}}.dump();
        // A rename within one folder swaps the file in one step, so a server reading at that
        // moment sees the old document or the new one, never half of one.
        std::filesystem::rename(temp, valuesFile);
    }

    void StartServer() {
        server::ServerConfig config;
        config.dbPath = (dir / "server.db").string();
        config.log = [](const std::string&) {};
        server = std::make_unique<server::Server>(config);
        server::leaderboard::LeaderboardConfig board;
        board.loginsPerMinute = 0;
        board.accountsPerMinute = 0;
        server->AddModule(std::make_unique<server::leaderboard::LeaderboardModule>(board));
        server->AddModule(std::make_unique<server::ads::AdNetworkModule>());
        server->AddModule(std::make_unique<server::analytics::CollectorModule>(
            server::analytics::CollectorConfig{(dir / "events.jsonl").string()}));
        server->AddModule(std::make_unique<server::remote_config::ConfigModule>(
            server::remote_config::ConfigValuesConfig{valuesFile.string()}));
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
        // The port is known only after Start, which is why url is built here and not in the
        // constructor.
        url = "http://127.0.0.1:" + std::to_string(server->Port());
    }

    // The game as `tiletrio play` assembles it, on this server, until the first board stands.
    void StartGame(const json& patch = json::object()) {
        const core::AssetPaths paths = core::AssetPaths::Default();
        json config;
        std::string error;
        ASSERT_TRUE(app::LoadGameConfig(paths.GameConfig(), config, error)) << error;
        config["server"]["url"] = url;
        config["analytics"]["batchSeconds"] = 0.1;
        // Merged after the two settings above so that a test can override them. Nested objects are
        // merged key by key: {"analytics": {"developmentBuild": true}} adds its key and leaves
        // batchSeconds at 0.1.
        config.merge_patch(patch);
        installation = std::make_unique<engine::Installation>(world, config, paths);
        app::InstallGame(*installation);
        // The game scene is registered first because the startup scene's builder captures its
        // index. Both builders use `installation` when they run, not when they are registered.
        const int game = world.RegisterScene(
            "Game", [this](engine::Scene&) { app::BuildGameScene(*installation); });
        const int startup = world.RegisterScene("Startup", [this, game](engine::Scene&) {
            app::BuildStartupScene(*installation, game);
        });
        world.LoadScene(startup);
        ASSERT_TRUE(RunUntil([this] { return Map() != nullptr; }));
        device = platform::DeviceInfo(platform::PreferenceStore::Shared()).DeviceUniqueIdentifier();
    }

    // Null until the generator exists and has made a map, which is how StartGame knows that the
    // board stands.
    GameComponents::MapView* Map() const {
        auto* generator = installation->Get<GameComponents::FlowInstaller>().assets.generator;
        return generator ? generator->CurrentMap() : nullptr;
    }

    // Frames at the real pace of the network, until `done` or the limit.
    bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit = 20s) {
        // The limit is wall-clock time, not game time, because the answers come over real sockets.
        // With a condition that never holds, the call is simply a timed wait that keeps stepping
        // frames.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (done())
                return true;
            backend.Step();
            std::this_thread::sleep_for(1ms);
        }
        // One last look, so that a condition met by the final frame still counts.
        return done();
    }

    // Plays the live board to a win through real taps, as a careful player would.
    void WinLevel() {
        bool won = false;
        installation->Get<GameComponents::FlowInstaller>().assets.generator->onWin.AddListener(
            [&won](int) { won = true; });
        app::sim::GreedyBot bot;
        // The limit counts rounds, including those in which the bot found nothing to tap, so a
        // stuck board ends the loop instead of hanging the test.
        for (int taps = 0; taps < 300 && !won; ++taps) {
            // Fetched anew each round, so no pointer to a map is kept across frames.
            GameComponents::MapView* map = Map();
            ASSERT_NE(map, nullptr);
            GameComponents::BottomTrayView* tray = map->GetBottomTrayView();
            // The bot should judge a settled tray: tiles still flying or being removed would give
            // it a picture that is about to change.
            backend.RunUntil([tray] { return !tray->Moving() && !tray->IsDestroying(); }, 600);
            const app::sim::BoardSight sight = app::sim::LookAtBoard(*map);
            const app::sim::SeenTile* tile = bot.Choose(sight, {});
            if (tile == nullptr) {
                backend.Step();
                continue;
            }
            // The tile's place in the world is projected through the map's own camera, so the tap
            // takes the same way through input as a finger's would.
            engine::Vec3 s =
                map->mapCameraView->Cam()->WorldToScreenPoint(tile->cell->GetWorldPosition());
            backend.Tap({s.x, s.y});
        }
        // The win may be announced some frames after the last tap, once the loop has already run
        // out.
        ASSERT_TRUE(RunUntil([&won] { return won; }, 10s)) << "the level was not won";
    }

    // A tap on the middle of `button`, as a finger would give it.
    void Press(engine::Button* button) {
        ASSERT_NE(button, nullptr);
        // The rectangle is read at the moment of the tap, so the button must already be laid out
        // and in its place.
        backend.Tap(button->entity()->GetComponent<engine::RectTransform>()->ScreenRect().Center());
    }
    Packs::LeaderboardPopupParts& Leaderboard() const {
        return installation->Get<Packs::LeaderboardInstaller>().assets.leaderboardPopup;
    }
    // Waits for the leaderboard to open, then closes it and waits for it to be gone.
    void SeeTheLeaderboardOpenThenClose() {
        Packs::PopupLeaderboard* popup = Leaderboard().popup;
        ASSERT_TRUE(RunUntil([popup] { return popup->Showing(); }, 5s));
        backend.RunSeconds(0.5f);
        popup->Close();
        ASSERT_TRUE(RunUntil([popup] { return !popup->Showing(); }, 5s));
    }
    // Lets a toast be compared with the game's own text for a key instead of a copy of its
    // wording.
    std::string Text(const std::string& key) const {
        return installation->Get<Packs::LocalisationInstaller>().assets.texts->Text(key)->GetText();
    }

    // Asks the collector over HTTP for this device's events. A failed request fails the test even
    // when it happens inside a poll, as EXPECT records it; without any response an empty array is
    // returned, so callers can go on.
    json Events() {
        httplib::Client client("127.0.0.1", server->Port());
        auto res = client.Get("/analytics/v1/events?device=" + device);
        EXPECT_TRUE(res && res->status == 200);
        return res ? json::parse(res->body)["events"] : json::array();
    }
    // Keeps the order of the events, so position i here is events[i] in the array it came from.
    static std::vector<std::string> Names(const json& events) {
        std::vector<std::string> names;
        for (const auto& e : events)
            names.push_back(e["name"]);
        return names;
    }

    std::filesystem::path dir, valuesFile;
    std::string url, device;
    std::unique_ptr<server::Server> server;
    std::unique_ptr<engine::Installation> installation;
};

TEST_F(GameOnServerTest, AWinReachesTheCollectorAfterTheAppOpen) {
    platform::SetDevelopmentBuild(false);
    StartServer();
    StartGame();
    WinLevel();
    world.SetApplicationPaused(true);
    // Delivery takes a while, so the collector is asked again before every frame until the win is
    // there.
    ASSERT_TRUE(RunUntil([this] {
        const auto names = Names(Events());
        return std::find(names.begin(), names.end(), "passed_level_0") != names.end();
    })) << json(Names(Events())).dump();
    const json events = Events();
    const auto names = Names(events);
    // Position 0 exists, since the poll above has already found passed_level_0 in the list.
    EXPECT_EQ(names[0], "app_open");
    // Compares positions: with app_open at 0 and passed_level_0 at 2, 0 < 2 holds.
    EXPECT_LT(std::find(names.begin(), names.end(), "app_open"),
              std::find(names.begin(), names.end(), "passed_level_0"));
    EXPECT_NE(
        std::find(names.begin(), names.end(), "new_user_at_" + std::string(platform::AppVersion())),
        names.end());
    EXPECT_EQ(events[0]["version"], std::string(platform::AppVersion()));
    EXPECT_TRUE(events[0]["attributes"].contains("local_time"));
    EXPECT_EQ(events[0]["attributes"]["app_version_name"], std::string(platform::AppVersion()));
}

TEST_F(GameOnServerTest, OpeningTheLeaderboardIsReportedWithWhereItWasOpenedFrom) {
    platform::SetDevelopmentBuild(false);
    StartServer();
    StartGame();
    const auto& flow = installation->Get<GameComponents::FlowInstaller>().assets;
    Press(flow.rankAreaButton);
    SeeTheLeaderboardOpenThenClose();
    WinLevel();
    engine::Button* fromResult = flow.leaderboardButton;
    // The button exists from the start but can be tapped only once the result popup has made it
    // active.
    ASSERT_TRUE(RunUntil([fromResult] { return fromResult->entity()->activeInHierarchy(); }, 5s));
    backend.RunSeconds(1.0f);  // the popup's opening
    Press(fromResult);
    SeeTheLeaderboardOpenThenClose();
    world.SetApplicationPaused(true);
    auto both = [this] {
        const auto names = Names(Events());
        // Counts instead of searching: an event reported twice before both were seen never
        // satisfies this, and the poll runs into its limit.
        return std::count(names.begin(), names.end(), "show_leaderboard_in_gameplay") == 1 &&
               std::count(names.begin(), names.end(), "show_leaderboard_in_popup_result") == 1;
    };
    ASSERT_TRUE(RunUntil(both)) << json(Names(Events())).dump();
    const auto names = Names(Events());
    EXPECT_LT(std::find(names.begin(), names.end(), "show_leaderboard_in_gameplay"),
              std::find(names.begin(), names.end(), "passed_level_0"));
    // This comparison also proves that the win was reported: were passed_level_0 missing, find
    // would give end(), which lies before nothing.
    EXPECT_LT(std::find(names.begin(), names.end(), "passed_level_0"),
              std::find(names.begin(), names.end(), "show_leaderboard_in_popup_result"));
}

// Walks through three failures in a row, each of which must add exactly one toast: a server that
// does not answer, a device without a network, and a rename that cannot be sent. The growing size
// of `toasts` tells the steps apart.
TEST_F(GameOnServerTest, ALeaderboardThatCannotLoadOrRenameSaysSoInAToast) {
    StartServer();
    StartGame();
    // Chosen before anything fails, because the toast and the text entry below are compared with
    // literal German wording.
    Packs::CurrentLanguage::SetSelectedLanguage("de");
    std::vector<std::string> toasts;
    // Declared after `toasts`, so it is destroyed before the list its callback writes to.
    engine::Subscription heard =
        installation->Get<Packs::ToastsInstaller>().assets.toastEvent->EventShowToast.Subscribe(
            [&toasts](std::string message) { toasts.push_back(std::move(message)); });
    server.reset();  // gone, while the device still has a network

    Press(installation->Get<GameComponents::FlowInstaller>().assets.rankAreaButton);
    ASSERT_TRUE(RunUntil([&toasts] { return !toasts.empty(); }, 10s));
    EXPECT_EQ(toasts,
              std::vector<std::string>{
                  "Die Bestenliste antwortet gerade nicht. Deine Punkte sind gespeichert."});
    engine::Entity* failed = Leaderboard().failed->entity();
    EXPECT_TRUE(failed->activeInHierarchy());

    // The network goes too: a retry says so instead.
    platform::DeviceInfo::SetReachability(platform::NetworkReachability::NotReachable);
    backend.RunSeconds(0.5f);
    Press(failed->FindChild("Retry")->GetComponent<engine::Button>());
    ASSERT_TRUE(RunUntil([&toasts] { return toasts.size() == 2; }, 10s));
    EXPECT_EQ(toasts.back(), Text("ToastLeaderboardOffline"));

    // A new name that cannot reach the server leaves the old one and a toast.
    Press(Leaderboard()
              .popup->entity()
              ->FindChild("Panel")
              ->FindChild("Rename")
              ->GetComponent<engine::Button>());
    engine::TextEntry* entry = engine::TextEntry::Visible(world);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->options().placeholder, "Gib deinen Namen ein");
    EXPECT_EQ(entry->options().keysHint, "Enter: OK     Esc: Abbrechen");
    entry->Insert("Wren");
    entry->Submit();
    // The result is kept and asserted only after the reachability override is lifted: a failing
    // ASSERT leaves the test at once, and the static setting would stay on for the tests that
    // follow.
    const bool told = RunUntil([&toasts] { return toasts.size() == 3; }, 10s);
    platform::DeviceInfo::SetReachability(std::nullopt);
    ASSERT_TRUE(told);
    EXPECT_EQ(toasts.back(), Text("ToastRenameFailed"));
}

TEST_F(GameOnServerTest, ADevelopmentBuildSendsNothing) {
    StartServer();
    StartGame({{"analytics", {{"developmentBuild", true}}}});
    EXPECT_TRUE(platform::IsDevelopmentBuild());
    WinLevel();
    world.SetApplicationPaused(true);
    // The condition never holds, so this steps frames for a full second, ten times the
    // batchSeconds of 0.1, giving a wrongly sent event time to arrive.
    RunUntil([] { return false; }, 1s);
    // Shows that the event was raised in the game, so the empty collector below means it was held
    // back and not that nothing happened.
    EXPECT_TRUE(log->Contains("[Analytics] EventName:passed_level_0"));
    EXPECT_TRUE(Events().empty());
}

TEST_F(GameOnServerTest, AValueChangedOnTheServerReachesItsListenerAtTheNextFetch) {
    // Served before the game starts, so the first fetch already finds them. The speed is given as
    // a string and must still arrive as the number 0.8.
    ServeValues({{"deltaTimeShowInterstitial", 45}, {"trayCellMaxSpeed", "0.8"}});
    StartServer();
    StartGame();
    Packs::AdsController* ads = installation->Get<Packs::AdsInstaller>().assets.controller;
    ASSERT_TRUE(RunUntil([ads] { return ads->deltaTimeShowInterstitial == 45; }));
    EXPECT_FLOAT_EQ(Map()->GetBottomTrayView()->cellMaxSpeed, 0.8f);

    // The speed is repeated because the whole document is replaced; only the interval changes,
    // from 45 to 90.
    ServeValues({{"deltaTimeShowInterstitial", 90}, {"trayCellMaxSpeed", "0.8"}});
    auto* controller = installation->Get<Packs::RemoteConfigInstaller>().assets.controller;
    controller->FetchAndActive();
    // The same controller object is watched throughout, so the new value has to reach it in place,
    // without a restart.
    ASSERT_TRUE(RunUntil([ads] { return ads->deltaTimeShowInterstitial == 90; }));
    EXPECT_TRUE(log->Contains("Updated deltaTimeShowInterstitial=>90"));
}

}  // namespace
