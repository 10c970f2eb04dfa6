// The game in a browser page. The page's address carries the options the desktop takes on
// its command line: ?server=URL, ?level=N, ?set=section.key=value;... and ?debug (a read-only
// description of the screen for automation, as --debug-state gives it).
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/debug_state.h"
#include "app/game_config.h"
#include "app/installers.h"
#include "app/scenes/game_scene.h"
#include "app/scenes/startup_scene.h"
#include "backend/web/page_calls.h"
#include "backend/web/web_backend.h"
#include "core/asset_paths.h"
#include "core/log.h"
#include "engine/installer.h"
#include "engine/world.h"
#include "platform/data_folder.h"

namespace {

constexpr const char* kDataFolder = "/data";
constexpr const char* kAssets = "/assets";

// clang-format off
// A query parameter of the page's address; null when absent.
EM_JS(char*, tt_query_parameter, (const char* name), {
    var value = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    if (value === null)
        return 0;
    var size = lengthBytesUTF8(value) + 1;
    var out = _malloc(size);
    stringToUTF8(value, out, size);
    return out;
});
// clang-format on

std::optional<std::string> Query(const char* name) {
    char* value = tt_query_parameter(name);
    if (value == nullptr)
        return std::nullopt;
    std::string text(value);
    std::free(value);
    return text;
}

struct Game {
    engine::World world;
    nlohmann::json config;
    std::unique_ptr<engine::Installation> installation;
    std::unique_ptr<backend::WebBackend> page;
    bool debug = false;
    std::string state;
};

Game* TheGame() {
    static Game* game = new Game;  // lives as long as the page
    return game;
}

void StartGame(int persisted) {
    Game& game = *TheGame();
    if (!persisted)
        core::Log::Warning("Saves last only as long as this page");
    platform::SetDataFolder(kDataFolder);
    const core::AssetPaths paths{kAssets};
    std::string error;
    if (!app::LoadGameConfig(paths.GameConfig(), game.config, error)) {
        core::Log::Error("Cannot start: {0}", error);
        return;
    }
    if (auto server = Query("server"))
        game.config["server"]["url"] = *server;
    if (auto level = Query("level")) {
        const int n = std::atoi(level->c_str());
        if (n >= 1)
            game.config["flow"]["chosenLevel"] = n - 1;
    }
    if (auto set = Query("set"); set && !app::ApplySettings(*set, game.config, error))
        core::Log::Error("set: {0}", error);
    game.debug = Query("debug").has_value();

    game.page = std::make_unique<backend::WebBackend>(game.world);
    if (!game.page->ok())
        return;
    game.installation = std::make_unique<engine::Installation>(game.world, game.config, paths);
    app::InstallGame(*game.installation);
    core::Log::Warning("Tile Trio: data folder {0}, score server {1}", kDataFolder,
                       game.config["server"].value("url", std::string("(none)")));
    engine::Installation& installation = *game.installation;
    const int scene = game.world.RegisterScene(
        "Game", [&installation](engine::Scene&) { app::BuildGameScene(installation); });
    const int startup = game.world.RegisterScene("Startup", [&installation, scene](engine::Scene&) {
        app::BuildStartupScene(installation, scene);
    });
    game.world.LoadScene(startup);
    game.page->Run([] {
        Game& g = *TheGame();
        if (!g.debug)
            return;
        backend::WebBackend& page = *g.page;
        g.state = app::DescribeGameState(*g.installation,
                                         [&page](engine::Vec2 p) { return page.ScreenToPage(p); });
    });
}

// Called by the page once the saves are back; nothing may escape into the browser.
void Start(int persisted) {
    try {
        StartGame(persisted);
    } catch (const std::exception& e) {
        core::Log::Error("Cannot start: {0}", e.what());
    }
}

}  // namespace

extern "C" {

// The last frame's description of the screen (JSON, canvas CSS pixels), with ?debug only.
EMSCRIPTEN_KEEPALIVE const char* tt_debug_state() {
    return TheGame()->state.c_str();
}

// Milliseconds the last frame took, and frames drawn and shown, for the page's figures.
EMSCRIPTEN_KEEPALIVE double tt_frame_ms() {
    return TheGame()->page ? TheGame()->page->lastFrameMs() : 0;
}

EMSCRIPTEN_KEEPALIVE int tt_frames_presented() {
    return TheGame()->page ? static_cast<int>(TheGame()->page->framesPresented()) : 0;
}
}

int main() {
    core::Log::ClearSinks();
    core::Log::AddSink(std::make_shared<core::ConsoleLogSink>(
        Query("verbose") ? core::LogLevel::Info : core::LogLevel::Warning));
    // The faces open and the saves come back from IndexedDB before the game starts.
    tt_fonts_load([] { tt_persist_mount(kDataFolder, Start); });
    return 0;
}
