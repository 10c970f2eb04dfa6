/*
 * Sends vibration requests through the manager and checks what arrives at a fake device. The fake
 * takes the platform's vibrator slot for the life of each test, and a saved switch decides whether
 * requests are let through. Patterns are also checked on the way and corrected, with a warning,
 * when they could not be played as given.
 */
#include <gtest/gtest.h>

#include <functional>

#include "sound/vibrate_manager.h"
#include "support/engine_fixture.h"
#include "support/memory_storage.h"

namespace {

using Pattern = std::vector<std::int64_t>;

// A device that writes down what it was asked.
class FakeVibrator : public platform::Vibrator {
  public:
    // The platform holds a plain pointer to this object, so the destructor must clear it before
    // the object is gone.
    FakeVibrator() { platform::SetVibrator(this); }
    ~FakeVibrator() override { platform::SetVibrator(nullptr); }
    // Even this query is counted, so a total of zero calls means the device was not so much as
    // asked whether it exists.
    bool HasVibrator() override {
        ++calls;
        return attached;
    }
    void Vibrate(std::int64_t ms) override {
        ++calls;
        lengths.push_back(ms);
    }
    // Both lists grow together, so the same index gives a pattern and its repeat.
    void Vibrate(const Pattern& pattern, int repeat) override {
        ++calls;
        patterns.push_back(pattern);
        repeats.push_back(repeat);
    }
    void Cancel() override {
        ++calls;
        ++cancels;
    }
    bool attached = true;
    int calls = 0;
    int cancels = 0;
    std::vector<std::int64_t> lengths;
    std::vector<Pattern> patterns;
    std::vector<int> repeats;
};

class VibrateTest : public testing_support::EngineTest {
  protected:
    VibrateTest() {
        auto* storage = world.CreateAsset<testing_support::MemoryDataStorage>("Settings");
        on = testing_support::MakeSavedValue<Packs::SavedDataBoolObject>(world, storage,
                                                                         "VibrationOn");
        // Nothing is saved in the fresh storage, so this default is what makes vibration start
        // switched on.
        on->defaultValue = true;
        manager = world.CreateAsset<Packs::VibrateManager>("VibrateManager");
        manager->vibrateOn = on;
    }
    FakeVibrator device;
    Packs::SavedDataBoolObject* on = nullptr;
    Packs::VibrateManager* manager = nullptr;
};

TEST_F(VibrateTest, FixedLengthsReachTheDeviceExactly) {
    Packs::VibrateManager* m = manager;
    // Pairs each fixed-length call with the milliseconds it must send. The calls run in order, so
    // comparing the full list also catches an extra or missing request.
    const std::vector<std::pair<std::function<void()>, std::int64_t>> levels = {
        {[m] { m->VibrateLevel50(); }, 50},   {[m] { m->VibrateLevel100(); }, 100},
        {[m] { m->VibrateLevel150(); }, 150}, {[m] { m->VibrateLevel200(); }, 200},
        {[m] { m->VibrateLevel300(); }, 300}, {[m] { m->VibrateLevel500(); }, 500},
    };
    std::vector<std::int64_t> want;
    for (auto& [op, ms] : levels) {
        op();
        want.push_back(ms);
    }
    EXPECT_EQ(device.lengths, want);
    manager->Vibrate();
    EXPECT_EQ(device.lengths.back(), Packs::VibrateManager::kDefaultPulseMilliseconds);
}

TEST_F(VibrateTest, WithTheSwitchOffNothingButCancelReachesTheDevice) {
    on->SetValue(false);
    manager->Vibrate();
    manager->Vibrate(200);
    manager->Vibrate(Pattern{0, 100, 50, 100}, -1);
    manager->VibrateLevel500();
    EXPECT_EQ(device.calls, 0);
    // Cancel passes even with the switch off, so a vibration that began earlier can still be
    // stopped.
    manager->Cancel();
    EXPECT_EQ(device.cancels, 1);

    on->SetValue(true);
    manager->VibrateLevel100();
    EXPECT_EQ(device.lengths, std::vector<std::int64_t>{100}) << "the next request, no restart";
}

TEST_F(VibrateTest, HasVibratorTellsWhetherADeviceIsAttached) {
    EXPECT_TRUE(manager->HasVibrator());
    device.attached = false;
    EXPECT_FALSE(manager->HasVibrator());
    // With no vibrator registered at all the manager must answer false, and the two calls below
    // must return without touching a device.
    platform::SetVibrator(nullptr);
    EXPECT_FALSE(manager->HasVibrator());
    manager->Vibrate(100);
    manager->Cancel();
}

// The pattern and repeat as requested, then as the device should receive them. A repeat is an
// index into the pattern, or -1 for playing it once.
struct PatternCase {
    const char* name;
    Pattern pattern;
    int repeat;
    Pattern sent;
    int sentRepeat;
    bool warned;
};

void PrintTo(const PatternCase& c, std::ostream* os) {
    *os << c.name;
}

class VibratePatternTest : public VibrateTest, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(VibratePatternTest, PatternsGoOutCorrectedWhenTheyCannotBeStepped) {
    const PatternCase& c = GetParam();
    manager->Vibrate(c.pattern, c.repeat);
    // Exactly one pattern goes out in every case, even when it was corrected or is empty; the
    // checks below index into it.
    ASSERT_EQ(device.patterns.size(), 1u);
    EXPECT_EQ(device.patterns[0], c.sent);
    EXPECT_EQ(device.repeats[0], c.sentRepeat);
    bool warned = false;
    // Looks through the whole log, since other entries may surround the warning.
    for (const core::LogEntry& e : log->entries)
        warned |= e.level == core::LogLevel::Warning &&
                  e.message.rfind("Vibration pattern corrected", 0) == 0;
    EXPECT_EQ(warned, c.warned);
}

// Negative lengths become 0, so {-5, 100, -1, 20} goes out as {0, 100, 0, 20}. Repeat 2 is past
// the end of a two-entry pattern, -3 is below -1, and index 0 does not exist in an empty one, so
// each becomes -1. LoopOfNoTime would repeat 0 + 0 ms for ever without time advancing, so only its
// repeat is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, VibratePatternTest,
    ::testing::Values(PatternCase{"Plain", {0, 100, 50, 200}, -1, {0, 100, 50, 200}, -1, false},
                      PatternCase{"Looping", {0, 100, 50, 200}, 2, {0, 100, 50, 200}, 2, false},
                      PatternCase{
                          "NegativeLength", {-5, 100, -1, 20}, -1, {0, 100, 0, 20}, -1, true},
                      PatternCase{"RepeatPastTheEnd", {0, 100}, 2, {0, 100}, -1, true},
                      PatternCase{"RepeatBelowNone", {0, 100}, -3, {0, 100}, -1, true},
                      PatternCase{"LoopOfNoTime", {100, 100, 0, 0}, 2, {100, 100, 0, 0}, -1, true},
                      PatternCase{"Empty", {}, 0, {}, -1, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
