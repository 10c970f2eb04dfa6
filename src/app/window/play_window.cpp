#include "app/window/play_window.h"

#include <semaphore.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

#include "app/command_line.h"
#include "app/debug_state.h"
#include "app/debug_state_file.h"
#include "app/game_config.h"
#include "app/installers.h"
#include "app/scenes/game_scene.h"
#include "app/scenes/startup_scene.h"
#include "app/tool_commands.h"
#include "backend/sdl/sdl_backend.h"
#include "board/install.h"
#include "board/level_and_map_reader.h"
#include "board/level_config_reader.h"
#include "core/json_read.h"
#include "core/log.h"
#include "core/random.h"
#include "daily/daily_run.h"
#include "daily/install.h"
#include "engine/world.h"
#include "flow/install.h"
#include "platform/ask_pipe.h"
#include "platform/data_folder.h"
#include "platform/file_io.h"
#include "platform/preference_store.h"
#include "platform/wall_clock.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// The preference that remembers whether OpenGL here is a software rasteriser.
constexpr const char* kSoftwareGlKey = "SoftwareOpenGL";
// A running game is asked for its texts' backdrops by a signal, so a test can ask at the
// moment it takes a screen capture without the game polling for anything.
volatile std::sig_atomic_t g_textBackdropsAsked = 0;
sem_t g_textBackdropsPosted;
extern "C" void AskForTextBackdrops(int) {
    g_textBackdropsAsked = 1;
    sem_post(&g_textBackdropsPosted);
}

// The loop may be asleep when the signal comes, and the frame that answers must be the one
// the asker sees: a handler may only post a semaphore, so a thread of its own wakes the loop.
class TextBackdropsWaker {
  public:
    TextBackdropsWaker() {
        sem_init(&g_textBackdropsPosted, 0, 0);
        thread_ = std::thread([this] {
            for (;;) {
                while (sem_wait(&g_textBackdropsPosted) != 0 && errno == EINTR) {
                }
                if (stop_)
                    return;
                backend::SdlBackend::Wake();
            }
        });
    }
    ~TextBackdropsWaker() {
        stop_ = true;
        sem_post(&g_textBackdropsPosted);
        thread_.join();
    }
    TextBackdropsWaker(const TextBackdropsWaker&) = delete;
    TextBackdropsWaker& operator=(const TextBackdropsWaker&) = delete;

  private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Stops at the first missing path and names it, so a wrong --assets folder gives one clear message
// before anything is loaded.
bool CheckAssets(const core::AssetPaths& paths, std::ostream& err) {
    for (const std::string& part : {paths.LevelTable(), paths.MapsFolder(), paths.IconAtlas(),
                                    paths.IconPicture(), paths.AvatarAtlas(), paths.GameConfig()}) {
        // The error_code overload keeps fs::exists from throwing; a path that cannot be examined
        // counts as missing.
        std::error_code ec;
        if (!fs::exists(part, ec)) {
            err << "tiletrio play: missing asset " << part << " (set --assets DIR)\n";
            return false;
        }
    }
    return true;
}

// The rows of the level table, read before the game is built so a wrong level is refused
// before any window opens.
int LevelCount(const core::AssetPaths& paths) {
    const std::optional<std::string> text = platform::ReadFileBytes(paths.LevelTable());
    const nlohmann::json table = core::json_read::Parse(text ? *text : std::string());
    return table.is_array() ? static_cast<int>(table.size()) : 0;
}

}  // namespace

int RunPlayCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    auto flags = Flags::Parse(args,
                              {"data-dir", "server", "level", "seed", "window", "assets", "frames",
                               "capture", "debug-state", "text-backdrops", "set", "clock", "date"},
                              {"hidden", "software", "verbose", "daily"}, error);
    if (!flags) {
        err << "tiletrio play: " << error << "\n";
        return 2;
    }
    if (!flags->positional().empty()) {
        err << "tiletrio play: unexpected argument '" << flags->positional()[0] << "'\n";
        return 2;
    }
    long long level = 0, seed = 0, frames = -1;
    if (!flags->GetInt("level", level, error) || !flags->GetInt("seed", seed, error) ||
        !flags->GetInt("frames", frames, error)) {
        err << "tiletrio play: " << error << "\n";
        return 2;
    }
    if (flags->Has("clock")) {
        const auto start = platform::ParseIsoDateTime(flags->Get("clock"));
        if (!start) {
            err << "tiletrio play: --clock wants a local date and time such as "
                   "2024-05-01T09:55:00\n";
            return 2;
        }
        // The game's wall clock starts there and runs on: for trying out the daily reminders.
        platform::WallClock::StartAt(*start);
    }
    std::optional<daily::Date> dailyDate;
    if (flags->Has("date")) {
        dailyDate = daily::ParseDate(flags->Get("date"));
        if (!flags->Has("daily")) {
            err << "tiletrio play: --date goes with --daily\n";
            return 2;
        }
        if (!dailyDate) {
            err << "tiletrio play: --date wants a calendar day such as 2026-12-24\n";
            return 2;
        }
    }
    if (flags->Has("daily") && flags->Has("level")) {
        err << "tiletrio play: --daily plays the board of the day, not a chosen level\n";
        return 2;
    }
    const core::AssetPaths paths{flags->Get("assets", core::AssetPaths::Default().root)};
    if (!CheckAssets(paths, err))
        return 1;
    nlohmann::json config;
    if (!LoadGameConfig(paths.GameConfig(), config, error)) {
        err << "tiletrio play: " << error << "\n";
        return 1;
    }
    // The command line wins over the file.
    if (flags->Has("server"))
        config["server"]["url"] = flags->Get("server");
    if (flags->Has("level"))
        config["flow"]["chosenLevel"] = level - 1;
    if (flags->Has("set") && !ApplySettings(flags->Get("set"), config, error)) {
        err << "tiletrio play: --set: " << error << "\n";
        return 2;
    }
    WindowConfig windowConfig;
    windowConfig.Read(core::json_read::Section(config, "window"));
    int width = windowConfig.width, height = windowConfig.height;
    if (flags->Has("window") && !ParseSize(flags->Get("window"), width, height)) {
        err << "tiletrio play: --window wants WxH, for example 540x960\n";
        return 2;
    }
    if (flags->Has("data-dir")) {
        std::error_code ec;
        fs::create_directories(flags->Get("data-dir"), ec);
        if (ec) {
            err << "tiletrio play: cannot use data folder " << flags->Get("data-dir") << ": "
                << ec.message() << "\n";
            return 1;
        }
        platform::SetDataFolder(flags->Get("data-dir"));
    }

    // The console is for what needs a look; the game's whole story is one flag away.
    core::Log::ClearSinks();
    core::Log::AddSink(std::make_shared<core::ConsoleLogSink>(
        flags->Has("verbose") ? core::LogLevel::Info : core::LogLevel::Warning));
    if (flags->Has("seed")) {
        core::Random::Seed(static_cast<unsigned>(seed));
    }

    // A run of the game: the levels, or the board of the day. The player switches between
    // them from the pause dialog; each run is a world of its own on its own progress.
    struct Run {
        std::unique_ptr<engine::World> world;
        std::unique_ptr<engine::Installation> installation;
    };
    auto makeRun = [&](bool daily) {
        nlohmann::json runConfig = config;
        if (daily)
            daily::ApplyDailyRun(runConfig, dailyDate ? *dailyDate : daily::Today());
        Run run;
        run.world = std::make_unique<engine::World>();
        run.world->screen.width = width;
        run.world->screen.height = height;
        run.installation =
            std::make_unique<engine::Installation>(*run.world, std::move(runConfig), paths);
        InstallGame(*run.installation);
        return run;
    };
    if (flags->Has("level")) {
        const int count = LevelCount(paths);
        if (level < 1 || level > count) {
            err << "tiletrio play: there is no level " << level << "; the levels go from 1 to "
                << count << "\n";
            return 2;
        }
    }
    // Whoever sees the window may ask for its texts at once, before the game is built: a
    // signal that came before its handler would end the game.
    const std::string backdropsPath = flags->Get("text-backdrops");
    std::optional<TextBackdropsWaker> backdropsWaker;
    if (!backdropsPath.empty()) {
        backdropsWaker.emplace();
        std::signal(SIGUSR1, AskForTextBackdrops);
    }
    // The window first: it maps while the game is built, not after.
    backend::SdlBackend::Options options;
    options.width = width;
    options.height = height;
    options.hidden = flags->Has("hidden");
    using Renderer = backend::SdlBackend::Options::Renderer;
    if (flags->Has("software") || windowConfig.renderer == "software")
        options.renderer = Renderer::Software;
    else if (windowConfig.renderer == "accelerated")
        options.renderer = Renderer::Accelerated;
    else if (windowConfig.renderer != "auto")
        core::Log::Warning("Unknown window.renderer '{0}': choosing by itself",
                           windowConfig.renderer);
    // Looking at OpenGL costs a rasteriser's start-up: done on the first start only.
    platform::PreferenceStore& preferences = platform::PreferenceStore::Shared();
    if (preferences.HasKey(kSoftwareGlKey))
        options.softwareGl = preferences.GetInt(kSoftwareGlKey) != 0;
    backend::SdlBackend window(options);
    if (!window.ok()) {
        err << "tiletrio play: " << window.error() << "\n";
        return 1;
    }
    if (auto probed = window.probedSoftwareGl())
        preferences.SetInt(kSoftwareGlKey, *probed ? 1 : 0);
    bool dailyRun = flags->Has("daily");
    Run run = makeRun(dailyRun);

    out << "Tile Trio: data folder " << platform::DataFolder().string() << ", score server "
        << core::json_read::Section(config, "server").value("url", std::string("(none)"))
        << std::endl;

    const std::string statePath = flags->Get("debug-state");
    // Asks may come while the loop sleeps: the pipe's thread wakes it.
    std::optional<platform::AskPipe> stateAsks;
    if (!statePath.empty()) {
        stateAsks.emplace(statePath + ".ask", [] { backend::SdlBackend::Wake(); });
        if (!stateAsks->ok())
            core::Log::Warning("Cannot listen for debug state asks: {0}", stateAsks->error());
    }
    ToWindow toWindow = [&window](engine::Vec2 p) { return window.ScreenToWindow(p); };
    long ran = 0;
    for (;;) {
        engine::World& world = *run.world;
        engine::Installation& installation = *run.installation;
        int game =
            world.RegisterScene("Game", [&](engine::Scene&) { BuildGameScene(installation); });
        int startup = world.RegisterScene(
            "Startup", [&](engine::Scene&) { BuildStartupScene(installation, game); });
        world.LoadScene(startup);

        std::optional<DebugStateFile> stateFile;
        if (!statePath.empty())
            stateFile.emplace(statePath);
        auto writeState = [&] {
            if (!stateFile)
                return;
            stateFile->Frame(window.framesPresented(), DebugStateFile::Clock::now());
            if (const std::optional<long long> ask = stateAsks->Take())
                stateFile->Answer(*ask, [&] { return DescribeGameState(installation, toWindow); });
        };
        daily::DailyEntry* entry = installation.Get<daily::DailyInstaller>().assets.entry;
        bool framesLeft = true;
        window.Run(world, [&] {
            writeState();
            if (g_textBackdropsAsked && !backdropsPath.empty()) {
                g_textBackdropsAsked = 0;
                window.RequestTextBackdrops(backdropsPath);
            }
            framesLeft = frames < 0 || ran < frames;
            ++ran;
            return framesLeft && entry->request == daily::DailyEntry::Request::None;
        });
        const bool switchRun = framesLeft && entry->request != daily::DailyEntry::Request::None &&
                               !world.application.quitRequested;
        if (!switchRun)
            break;
        // Leaving a run saves it, as going to the background does.
        world.SetApplicationPaused(true);
        dailyRun = entry->request == daily::DailyEntry::Request::Daily;
        core::Log::Info(dailyRun ? "Daily Challenge Started" : "Back To The Levels");
        // The old run goes, installers before their world, before the new one reads the files
        // it wrote.
        run.installation.reset();
        run.world.reset();
        run = makeRun(dailyRun);
        window.Adopt(*run.world);
    }
    engine::World& world = *run.world;
    if (flags->Has("capture") && !window.CapturePng(flags->Get("capture")))
        err << "tiletrio play: could not write " << flags->Get("capture") << "\n";
    // Leaving the game is like a phone sending it to the background: progress is saved.
    world.SetApplicationPaused(true);
    if (!statePath.empty())
        err << "frames presented: " << window.framesPresented() << " of " << ran
            << ", built: " << window.framesDrawn() << "\n";
    out << "Bye!\n";
    return 0;
}

}  // namespace app
