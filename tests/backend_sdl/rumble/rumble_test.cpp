// Vibration reaching a game pad through SDL: a virtual pad stands in for the device and
// writes down the motor strengths SDL hands it.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backend/sdl/game_pads.h"
#include "backend/sdl/sdl_rumble_vibrator.h"
#include "core/log.h"
#include "engine/world.h"
#include "sound/vibrate_manager.h"
#include "support/memory_storage.h"

namespace {

// These tests send vibration calls down the whole path to a device and compare what arrives at its
// end with what was asked for. A call on the vibrate manager goes through the platform's vibrator
// to the SDL one, which reports it to onRequest and passes it to SDL, and SDL calls back into the
// virtual pad, which stores the strengths. Timed rumbles and patterns move on only while a test
// runs frames, so tests about endings loop through RunUntil. The last tests need no device: they
// write small folder trees and ask whether these hint at a pad.
struct Motor {
    Uint16 low;
    Uint16 high;
};

// SDL holds this object's address from attaching to detaching, so a pad must stay where it was
// built. In the tests it is a local, gone before the fixture and its vibrator.
class VirtualPad {
  public:
    // A mapped game controller, or a bare joystick SDL has no mapping for.
    explicit VirtualPad(bool mapped) {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = mapped ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
        desc.naxes = mapped ? SDL_CONTROLLER_AXIS_MAX : 2;
        desc.nbuttons = mapped ? SDL_CONTROLLER_BUTTON_MAX : 3;
        desc.name = mapped ? "Virtual pad" : "Virtual stick";
        desc.userdata = this;
        // The lambda captures nothing so that it converts to SDL's plain function pointer, and
        // finds its pad through userdata instead. Returning 0 tells SDL the device accepted the
        // rumble.
        desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
            static_cast<VirtualPad*>(self)->motor.push_back({low, high});
            return 0;
        };
        // The result is negative when SDL cannot attach the device, and the destructor then has
        // nothing to detach.
        index = SDL_JoystickAttachVirtualEx(&desc);
    }
    ~VirtualPad() {
        if (index >= 0)
            Detach();
    }
    void Detach() {
        // Device indices shift as devices come and go, so the pad is searched for instead of
        // trusting the stored index. The first virtual device found is the one detached, which
        // fits tests that have one virtual pad attached at a time.
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickIsVirtual(i)) {
                SDL_JoystickDetachVirtual(i);
                break;
            }
        // Marks the pad as gone, so a test can detach by hand and the destructor does not do it a
        // second time.
        index = -1;
    }
    // Judged by the last strengths SDL sent: a rumble that ends or is cancelled arrives as a pair
    // of zeros.
    bool On() const { return !motor.empty() && (motor.back().low || motor.back().high); }

    int index = -1;
    std::vector<Motor> motor;
};

class RumbleTest : public ::testing::Test {
  protected:
    RumbleTest() {
        core::Log::ClearSinks();
        auto* storage = world.CreateAsset<testing_support::MemoryDataStorage>("Settings");
        vibrationOn = testing_support::MakeSavedValue<Packs::SavedDataBoolObject>(world, storage,
                                                                                  "VibrationOn");
        // Tests that never set the switch rely on this default to have vibration on.
        vibrationOn->defaultValue = true;
        manager = world.CreateAsset<Packs::VibrateManager>("VibrateManager");
        manager->vibrateOn = vibrationOn;
        vibrator.onRequest = [this](const backend::SdlRumbleVibrator::Request& r) {
            requests.push_back(r);
        };
        // The platform holds a plain pointer to a member of this fixture, so the destructor clears
        // it before the members go.
        platform::SetVibrator(&vibrator);
    }
    ~RumbleTest() override { platform::SetVibrator(nullptr); }

    // Frames of the game loop: events pumped (SDL ends timed rumbles there), then the
    // vibrator stepped; until `done` holds or a few seconds have gone.
    template <class F>
    bool RunUntil(F done, int frames = 600) {
        // The condition is tested before each frame, so one that already holds costs no time. The
        // default 600 frames of 5 ms wait at least 3 seconds.
        for (int i = 0; i < frames; ++i) {
            if (done())
                return true;
            SDL_PumpEvents();
            vibrator.Update();
            SDL_Delay(5);
        }
        // Asked once more, because the last frame may have been the one that fulfilled it.
        return done();
    }
    // Requests with both strengths at zero are stops and are left out, so the list holds just the
    // lengths of real vibrations, in the order sent.
    std::vector<Uint32> Lengths() const {
        std::vector<Uint32> out;
        for (const auto& r : requests)
            if (r.low || r.high)
                out.push_back(r.milliseconds);
        return out;
    }

    engine::World world;
    // A virtual pad is attached once the vibrator has started SDL's controllers.
    backend::SdlRumbleVibrator vibrator{[] { return true; }};
    Packs::SavedDataBoolObject* vibrationOn = nullptr;
    Packs::VibrateManager* manager = nullptr;
    std::vector<backend::SdlRumbleVibrator::Request> requests;
};

TEST_F(RumbleTest, PadsPluggedInAndOutAreSeen) {
    EXPECT_FALSE(manager->HasVibrator());
    {
        VirtualPad pad(true);
        ASSERT_GE(pad.index, 0) << SDL_GetError();
        EXPECT_TRUE(SDL_IsGameController(pad.index));
        EXPECT_TRUE(manager->HasVibrator());
        EXPECT_EQ(vibrator.deviceCount(), 1);
        pad.Detach();
        // SDL handles the removal while events are pumped, so this comes before asking again.
        SDL_PumpEvents();
        EXPECT_FALSE(manager->HasVibrator());
    }
    VirtualPad again(true);
    EXPECT_TRUE(manager->HasVibrator());
}

TEST_F(RumbleTest, FixedLengthsReachThePadWithTheirExactDurations) {
    VirtualPad pad(true);
    vibrator.Update();
    manager->VibrateLevel50();
    ASSERT_FALSE(pad.motor.empty());
    EXPECT_EQ(pad.motor[0].low, vibrator.lowStrength);
    EXPECT_EQ(pad.motor[0].high, vibrator.highStrength);
    // The first rumble is left to run out, which shows that SDL ends it with no cancel from the
    // manager.
    EXPECT_TRUE(RunUntil([&] { return !pad.On(); })) << "the rumble ends by itself";

    // These follow each other without waiting: the check below looks at the requested lengths, not
    // at how long the pad shook.
    manager->VibrateLevel100();
    manager->VibrateLevel150();
    manager->VibrateLevel200();
    manager->VibrateLevel300();
    manager->VibrateLevel500();
    EXPECT_EQ(Lengths(), (std::vector<Uint32>{50, 100, 150, 200, 300, 500}));
    EXPECT_EQ(requests.back().device, "Virtual pad");
}

TEST_F(RumbleTest, APatternIsSteppedUntilItEnds) {
    VirtualPad pad(true);
    vibrator.Update();
    // Waits and vibrations alternate, starting with a wait: 0 off, 60 on, 80 off, 90 on, 40 off,
    // 30 on. That gives the lengths 60, 90 and 30, and -1 means no repeat.
    manager->Vibrate({0, 60, 80, 90, 40, 30}, -1);
    EXPECT_TRUE(RunUntil([&] { return Lengths().size() == 3 && !pad.On(); }));
    EXPECT_EQ(Lengths(), (std::vector<Uint32>{60, 90, 30}));
    // On, off in the wait, on again, ...: the pad felt every part of it.
    int starts = 0;
    // Counts the changes from off to on. On, off, on, off, on, off gives 3, while two vibrations
    // run together without a stop between them would count as one.
    for (std::size_t i = 0; i < pad.motor.size(); ++i)
        starts += (pad.motor[i].low && (i == 0 || !pad.motor[i - 1].low)) ? 1 : 0;
    EXPECT_EQ(starts, 3);
}

TEST_F(RumbleTest, ARepeatingPatternGoesOnUntilCancel) {
    VirtualPad pad(true);
    vibrator.Update();
    // The 0 repeats the pattern from its first entry. Each pass holds one vibration of 30 ms, so
    // four lengths mean that it started over at least three times.
    manager->Vibrate({0, 30, 20}, 0);
    EXPECT_TRUE(RunUntil([&] { return Lengths().size() >= 4; }));
    manager->Cancel();
    ASSERT_FALSE(pad.motor.empty());
    EXPECT_FALSE(pad.On()) << "cancel stops the motor at once";
    const std::size_t sent = requests.size();
    // The condition never holds, so all 40 frames run. They take at least 200 ms, four times the
    // 50 ms of one pass, enough for a pattern still alive to send something.
    RunUntil([] { return false; }, 40);
    EXPECT_EQ(requests.size(), sent) << "and the pattern is over";
}

TEST_F(RumbleTest, WithTheSwitchOffNothingButCancelIsSent) {
    VirtualPad pad(true);
    vibrator.Update();
    // Started while the switch is still on, so that there is a running motor for Cancel to stop
    // later.
    manager->VibrateLevel500();
    ASSERT_TRUE(pad.On());
    vibrationOn->SetValue(false);
    manager->VibrateLevel100();
    manager->Vibrate();
    manager->Vibrate({0, 100}, -1);
    // Only the 500 from before the switch went off is there; the three calls after it added no
    // vibration.
    EXPECT_EQ(Lengths(), (std::vector<Uint32>{500}));
    manager->Cancel();
    EXPECT_FALSE(pad.On()) << "cancel reaches the pad whatever the switch says";
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().milliseconds, 0u);
}

TEST_F(RumbleTest, AJoystickWithoutAMappingRumblesToo) {
    VirtualPad stick(false);
    ASSERT_GE(stick.index, 0) << SDL_GetError();
    // Makes sure SDL really sees a bare joystick, as otherwise the test would repeat the mapped
    // case.
    EXPECT_FALSE(SDL_IsGameController(stick.index));
    EXPECT_TRUE(manager->HasVibrator());
    manager->VibrateLevel200();
    ASSERT_FALSE(stick.motor.empty());
    EXPECT_EQ(stick.motor[0].low, vibrator.lowStrength);
    EXPECT_EQ(Lengths(), (std::vector<Uint32>{200}));
}

TEST(RumbleStartTest, ControllersStartOnlyOnceAPadMayBeThere) {
    bool plugged = false;
    int asked = 0;
    backend::SdlRumbleVibrator vibrator([&] {
        ++asked;
        return plugged;
    });
    // SDL's subsystems belong to the whole process, so this also needs earlier tests to have left
    // the controllers shut down.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    EXPECT_FALSE(vibrator.HasVibrator());
    vibrator.Vibrate(50);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "no pad, nothing started";
    // Counted from here, because the two calls above may ask too. Thirty updates in a row may add
    // one question at most.
    const int before = asked;
    for (int frame = 0; frame < 30; ++frame)
        vibrator.Update();
    EXPECT_LE(asked - before, 1) << "the frames do not ask each time";

    plugged = true;
    EXPECT_FALSE(vibrator.HasVibrator()) << "asked at once: started, though no pad is seen yet";
    EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    VirtualPad pad(true);
    ASSERT_GE(pad.index, 0) << SDL_GetError();
    EXPECT_TRUE(vibrator.HasVibrator());
    vibrator.Vibrate(50);
    EXPECT_TRUE(pad.On());
}

// The system's folders as a fixture: the kernel's input devices (each with its device
// numbers) and the device manager's records, by those numbers.
class GamePadLikelyTest : public ::testing::Test {
  protected:
    // The process id and the test's name keep the folders of parallel runs and of different tests
    // apart.
    GamePadLikelyTest()
        : root(std::filesystem::temp_directory_path() /
               ("tt-pads-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())) {}
    ~GamePadLikelyTest() override { std::filesystem::remove_all(root); }
    void Fill(const std::vector<std::array<std::string, 2>>& devices,
              const std::vector<std::array<std::string, 2>>& records) {
        // Each case starts from an empty tree, so a record left by the case before cannot decide
        // this one.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(input);
        std::filesystem::create_directories(recorded);
        for (const auto& [name, numbers] : devices) {
            std::filesystem::create_directories(input / name);
            if (!numbers.empty())
                std::ofstream(input / name / "dev") << numbers << "\n";
        }
        // A record's file name is the letter c and the device numbers, such as c13:69 for a device
        // whose dev file says 13:69.
        for (const auto& [numbers, text] : records)
            std::ofstream(recorded / ("c" + numbers)) << text;
    }

    // The two paths below are built from root, so it has to be declared before them.
    std::filesystem::path root;
    std::filesystem::path input = root / "input";
    std::filesystem::path recorded = root / "records";
};

TEST_F(GamePadLikelyTest, AJoystickNodeOrAJoystickRecordSaysAPadMayBeThere) {
    const std::string keyboard = "E:ID_INPUT=1\nE:ID_INPUT_KEY=1\nE:ID_INPUT_KEYBOARD=1\n";
    const std::string pad = "E:ID_INPUT=1\nE:ID_INPUT_JOYSTICK=1\nG:seat\n";
    struct Case {
        const char* what;
        std::vector<std::array<std::string, 2>> devices;  // name, numbers
        std::vector<std::array<std::string, 2>> records;  // numbers, record
        bool likely;
    };
    // A js node counts by its name alone, while an event device needs its numbers to lead to a
    // joystick record: event5 with 13:69 finds c13:69 and is likely, event1 with 13:65 finds
    // nothing, as the only record is c13:70.
    const std::vector<Case> cases = {
        {"no input device", {}, {}, false},
        {"a keyboard and a mouse",
         {{"event0", "13:64"}, {"mouse0", "13:32"}},
         {{"13:64", keyboard}},
         false},
        {"a joystick node", {{"js0", "13:0"}}, {}, true},
        {"an event device recorded as a joystick", {{"event5", "13:69"}}, {{"13:69", pad}}, true},
        {"an event device with no record", {{"event5", "13:69"}}, {}, false},
        {"an event device without its numbers", {{"event5", ""}}, {{"13:69", pad}}, false},
        {"a joystick record of another device", {{"event1", "13:65"}}, {{"13:70", pad}}, false},
    };
    for (const Case& c : cases) {
        Fill(c.devices, c.records);
        EXPECT_EQ(backend::GamePadLikely(input, recorded), c.likely) << c.what;
    }
}

TEST_F(GamePadLikelyTest, WithNoDeviceFolderToLookInSdlIsAsked) {
    // A missing folder tells nothing either way, so the answer is yes, unlike the empty folder
    // above, which gives no.
    EXPECT_TRUE(backend::GamePadLikely(root / "absent", recorded));
}

}  // namespace
