// The assembled game plays a level with its sound going through the mixer into SDL's disk
// driver, and what it rendered is measured: silence with the sound switch off, effects with
// it on, and the background music following the music switch without anything restarting.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/installers.h"
#include "app/scenes/game_scene.h"
#include "app/sim/board_sight.h"
#include "app/sim/sim_bot.h"
#include "audio/disk_output.h"
#include "backend/sdl/sdl_audio_output.h"
#include "board/map_camera_view.h"
#include "board/map_view.h"
#include "core/log.h"
#include "core/random.h"
#include "engine/camera.h"
#include "flow/install.h"
#include "flow/level_generator.h"
#include "platform/data_folder.h"
#include "platform/file_io.h"
#include "screens/install.h"
#include "sound/install.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kSilent = 1e-4;
constexpr double kHeard = 0.005;

nlohmann::json GameConfig() {
    auto text = platform::ReadFileBytes(core::AssetPaths::Default().GameConfig());
    nlohmann::json config = nlohmann::json::parse(text.value_or("{}"), nullptr, false);
    if (!config.is_object())
        config = nlohmann::json::object();
    config["storage"]["inMemory"] = true;
    // Nothing listens there: the leaderboard gives up at once and stays quiet.
    config["server"]["url"] = "http://127.0.0.1:9";
    return config;
}

class LevelSoundTest : public ::testing::Test {
  protected:
    LevelSoundTest()
        : folder(fs::path(TT_BINARY_DIR) / "tests" / "level-sound"),
          disk((folder / "rendered.raw").string()),
          installation(world, GameConfig(), core::AssetPaths::Default()) {
        core::Log::ClearSinks();
        fs::create_directories(folder);
        platform::SetDataFolder(folder / "data");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (folder / "rendered.raw").c_str(), 1);
        output = std::make_unique<backend::SdlAudioOutput>();
        engine::SetAudioOutput(output.get());
        core::Random::Seed(3);
        app::InstallGame(installation);
        auto& screens = installation.Get<Packs::ScreensInstaller>().assets;
        soundOn = screens.soundOn;
        musicOn = screens.musicOn;
        installation.Get<GameComponents::FlowInstaller>().assets.levelIndex->SetValue(2);
    }
    ~LevelSoundTest() override {
        engine::SetAudioOutput(nullptr);
        platform::SetDataFolder({});
    }

    void StartGame() {
        app::BuildGameScene(installation);
        RunFor(0.5);
        generator =
            installation.Get<GameComponents::FlowInstaller>().assets.levelGenerator->Instance();
        ASSERT_NE(generator, nullptr);
        generator->onWin.AddListener([this](int) { won = true; });
    }

    // Real time passes and the world is stepped by it, until `seconds` more of sound have
    // been rendered (a busy machine may render more slowly than the clock runs).
    void RunFor(double seconds) {
        const long want = disk.Mark() + static_cast<long>(seconds * disk.kBytesPerSecond);
        const auto giveUp = Clock::now() + std::chrono::seconds(30);
        auto last = Clock::now();
        while (disk.Mark() < want && Clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            auto now = Clock::now();
            float dt = std::min(0.05f, std::chrono::duration<float>(now - last).count());
            last = now;
            world.Step(dt, dt);
        }
    }

    // A player's tap on the greedy bot's pick; false when nothing is left to tap.
    bool Tap() {
        GameComponents::MapView* map = generator->CurrentMap();
        if (!map || won)
            return false;
        app::sim::BoardSight sight = app::sim::LookAtBoard(*map);
        const app::sim::SeenTile* pick = bot->Choose(sight, {});
        if (!pick)
            return false;
        engine::Vec3 at =
            map->mapCameraView->Cam()->WorldToScreenPoint(pick->cell->GetWorldPosition());
        world.input.Press({at.x, at.y});
        RunFor(0.03);
        world.input.Release({at.x, at.y});
        // Long enough for the tile to fly and land, and for a triple to go.
        RunFor(0.7);
        return true;
    }

    // RMS of what was rendered while `taps` taps were played; the figures go to the output
    // for whoever tunes the levels.
    double RenderedWhileTapping(int taps, const char* what) {
        long from = disk.Mark();
        for (int i = 0; i < taps; ++i)
            Tap();
        return Report(what, disk.Rms(from, disk.Mark()));
    }
    double RenderedWhileWaiting(double seconds, const char* what) {
        long from = disk.Mark();
        RunFor(seconds);
        return Report(what, disk.Rms(from, disk.Mark()));
    }
    static double Report(const char* what, double rms) {
        std::printf("rendered RMS %-28s %.6f (%.1f dBFS)\n", what, rms,
                    rms > 0 ? 20 * std::log10(rms) : -999.0);
        return rms;
    }

    fs::path folder;
    testing_support::DiskOutput disk;
    engine::World world;
    std::unique_ptr<backend::SdlAudioOutput> output;
    engine::Installation installation;
    std::unique_ptr<app::sim::SimBot> bot = app::sim::MakeBot(app::sim::BotKind::Greedy, 5);
    Packs::SavedDataBoolObject* soundOn = nullptr;
    Packs::SavedDataBoolObject* musicOn = nullptr;
    GameComponents::LevelGenerator* generator = nullptr;
    bool won = false;
};

TEST_F(LevelSoundTest, ALevelIsHeardAsTheSwitchesSay) {
    ASSERT_TRUE(output->open()) << SDL_GetError();
    ASSERT_FALSE(installation.Get<Packs::SoundInstaller>().assets.tracks.empty());
    soundOn->SetValue(false);
    musicOn->SetValue(false);
    StartGame();
    EXPECT_EQ(output->musicStarts(), 1) << "the music plays from the start, silent";

    EXPECT_LT(RenderedWhileTapping(3, "taps, both switches off"), kSilent) << "both switches off";
    const int effectsWhileSilent = output->playStarts();
    EXPECT_GT(effectsWhileSilent, 0) << "the effects played, at volume 0";

    soundOn->SetValue(true);
    EXPECT_GT(RenderedWhileTapping(3, "taps, sound on"), kHeard) << "the sound switch on";

    soundOn->SetValue(false);
    RunFor(1.0);  // the last effects ring out
    const int startsBefore = output->playStarts();
    musicOn->SetValue(true);
    EXPECT_GT(RenderedWhileWaiting(1.0, "music on"), kHeard)
        << "the music, as soon as its switch is on";
    musicOn->SetValue(false);
    RunFor(0.1);
    EXPECT_LT(RenderedWhileWaiting(0.6, "music off again"), kSilent) << "and gone when it is off";
    musicOn->SetValue(true);
    EXPECT_GT(RenderedWhileWaiting(0.6, "music on again"), kHeard);
    EXPECT_EQ(output->musicStarts(), 1) << "the music was never restarted";
    EXPECT_EQ(output->playStarts(), startsBefore) << "nor anything else";

    soundOn->SetValue(true);
    for (int i = 0; i < 40 && Tap();)
        ++i;
    EXPECT_TRUE(won);
    RunFor(0.5);
    EXPECT_GT(output->playStarts(), startsBefore);
}

}  // namespace
