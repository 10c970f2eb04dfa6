// The assembled game's sounds and vibrations come at the moments a player meets them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "app/installers.h"
#include "app/scenes/game_scene.h"
#include "app/sim/board_sight.h"
#include "app/sim/sim_bot.h"
#include "board/icon_cell_view.h"
#include "board/map_camera_view.h"
#include "board/map_user_help_extension.h"
#include "board/map_view.h"
#include "core/random.h"
#include "engine/camera.h"
#include "flow/install.h"
#include "flow/level_generator.h"
#include "platform/file_io.h"
#include "screens/install.h"
#include "sound/install.h"
#include "sound/recording_audio_output.h"
#include "support/engine_fixture.h"

namespace {

using Pattern = std::vector<std::int64_t>;

// Registers itself as the process-wide vibrator while it lives and clears that slot on
// destruction, so two must not be alive at once. It keeps single lengths only; pattern requests
// and cancels leave no trace in lengths.
class RecordingVibrator : public platform::Vibrator {
  public:
    RecordingVibrator() { platform::SetVibrator(this); }
    ~RecordingVibrator() override { platform::SetVibrator(nullptr); }
    bool HasVibrator() override { return true; }
    void Vibrate(std::int64_t ms) override { lengths.push_back(ms); }
    void Vibrate(const Pattern&, int) override {}
    void Cancel() override {}
    std::vector<std::int64_t> lengths;
};

// Starts from the game's own config so the test runs the real set-up. An unreadable file becomes
// an empty object, which the two overrides can still be written into. They keep saves in memory,
// so that no test inherits another's progress, and point the server at this machine.
nlohmann::json Config() {
    auto text = platform::ReadFileBytes(core::AssetPaths::Default().GameConfig());
    nlohmann::json config = nlohmann::json::parse(text.value_or("{}"), nullptr, false);
    config["storage"]["inMemory"] = true;
    config["server"]["url"] = "http://127.0.0.1:9";
    return config;
}

class SoundCuesTest : public testing_support::EngineTest {
  protected:
    // The order matters: the seed comes before anything can draw a random number, and the level
    // index is set before the scene that uses it is built. The generator is fetched only after
    // some frames have run. The speaker and the pad are declared before the installation, so they
    // exist before the game starts and outlive it.
    SoundCuesTest() : installation(world, Config(), core::AssetPaths::Default()) {
        core::Random::Seed(3);
        app::InstallGame(installation);
        installation.Get<GameComponents::FlowInstaller>().assets.levelIndex->SetValue(2);
        app::BuildGameScene(installation);
        backend.RunFrames(30);
        generator =
            installation.Get<GameComponents::FlowInstaller>().assets.levelGenerator->Instance();
    }

    GameComponents::MapView* Map() const { return generator->CurrentMap(); }
    // Goes through the map's own camera to get from world to screen, so the tap takes the same
    // route as a finger. The frames that follow let the tile's movement and its sounds happen
    // before the caller counts them. The map must exist.
    void TapAt(engine::Vec3 world_point) {
        engine::Vec3 s = Map()->mapCameraView->Cam()->WorldToScreenPoint(world_point);
        backend.Tap({s.x, s.y});
        backend.RunFrames(40);
    }
    // Taps the centre of the first button with this name. FAIL ends only this helper, so a missing
    // button is reported while the calling test goes on.
    void Click(const std::string& name) {
        for (engine::Button* b : world.FindObjectsOfType<engine::Button>())
            if (b->entity()->name == name) {
                backend.Tap(
                    b->entity()->GetComponent<engine::RectTransform>()->ScreenRect().Center());
                backend.RunFrames(20);
                return;
            }
        FAIL() << "no button " << name;
    }
    // Gives the first cell whose CanCollect equals the argument, or null when the board has none.
    GameComponents::IIconCellView* Tile(bool free) const {
        for (auto* cell : Map()->FindAllIconCellView(false))
            if (cell->CanCollect() == free)
                return cell;
        return nullptr;
    }
    // Counts from the start of the test, since the list is not cleared. Looping music is left out
    // because only one-shot sounds count.
    int Effects(const std::string& clip) const {
        int n = 0;
        for (const auto& s : speaker.sounds)
            n += s.oneShot && s.clip == clip ? 1 : 0;
        return n;
    }

    testing_support::RecordingAudioOutput speaker;
    RecordingVibrator pad;
    engine::Installation installation;
    GameComponents::LevelGenerator* generator = nullptr;
};

TEST_F(SoundCuesTest, TheMusicStartsWithTheGame) {
    ASSERT_FALSE(speaker.sounds.empty());
    const auto& first = speaker.sounds.front();
    EXPECT_FALSE(first.oneShot);
    // A match at position 0 means the name begins with this prefix, so whichever track was picked
    // will pass.
    EXPECT_EQ(first.clip.rfind("track_", 0), 0u) << first.clip;
    EXPECT_EQ(first.volume, 1.0f);
}

TEST_F(SoundCuesTest, TilesTrayAndHelpsAreHeardAndWrongTapsFelt) {
    ASSERT_NE(Map(), nullptr);
    TapAt(Tile(true)->GetWorldPosition());
    EXPECT_EQ(Effects("tap"), 1);
    EXPECT_EQ(Effects("land"), 1);
    // A covered tile, pressed as the touch dispatcher presses it.
    auto* covered = dynamic_cast<GameComponents::IconCellView*>(Tile(false));
    ASSERT_NE(covered, nullptr);
    // Called directly, because a tap on the screen at this place could land on the tile that
    // covers it.
    covered->OnTouch();
    backend.RunFrames(5);
    EXPECT_EQ(Effects("wrong"), 1);
    // The whole list is compared, so this also proves that the successful tap earlier did not
    // vibrate.
    EXPECT_EQ(pad.lengths, Pattern{50});

    // Undo needs a move to take back, which the first tap supplied; the wrong press collected
    // nothing.
    Click("Undo");
    EXPECT_EQ(Effects("undo"), 1);
    EXPECT_GE(Effects("button"), 1) << "every button clicks";
    Click("Shuffle");
    EXPECT_EQ(Effects("shuffle"), 1);
}

TEST_F(SoundCuesTest, ATripleAWinAndTheResultPopupAreHeard) {
    auto bot = app::sim::MakeBot(app::sim::BotKind::Greedy, 5);
    bool won = false;
    generator->onWin.AddListener([&](int) { won = true; });
    // Plays one tile per turn and stops on a win, a missing map or when the bot finds no move. The
    // limit of 40 taps keeps a game that never ends from hanging the test.
    for (int i = 0; i < 40 && !won && Map(); ++i) {
        app::sim::BoardSight sight = app::sim::LookAtBoard(*Map());
        const app::sim::SeenTile* pick = bot->Choose(sight, {});
        if (!pick)
            break;
        TapAt(pick->cell->GetWorldPosition());
    }
    // The last tap may still be playing out when the loop ends, so the win is waited for here, and
    // the popup gets further frames below.
    ASSERT_TRUE(backend.RunUntil([&] { return won; }, 600));
    backend.RunFrames(60);
    EXPECT_GE(Effects("triple"), 1);
    EXPECT_EQ(Effects("win"), 1);
    EXPECT_GE(Effects("popup"), 1) << "the result popup opening";
    // The 100 ms pulse may come anywhere in the game, but the 200 ms one must be the last felt.
    EXPECT_NE(std::find(pad.lengths.begin(), pad.lengths.end(), 100), pad.lengths.end());
    EXPECT_EQ(pad.lengths.back(), 200);
}

}  // namespace
