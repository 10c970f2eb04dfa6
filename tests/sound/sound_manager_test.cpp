/*
 * Drives a sound manager through its event channel and checks what reaches a recording speaker.
 * The manager attaches itself to the channel when it is set up; from then on requests made on the
 * channel become one-shot effects or loops, whose volumes follow two saved switches. Without a
 * manager the same requests do nothing. The last group puts a guard in front of the channel that
 * drops repeats by time, with the clock set by hand.
 */
#include <gtest/gtest.h>

#include "sound/sound_fixture.h"
#include "sound/sound_play_effect_anti_immediately.h"

namespace {

using testing_support::SoundTest;

TEST_F(SoundTest, EffectsPlayAtTheSoundSwitchVolumeAndFollowItWithoutRestarting) {
    // Switched off before the manager exists, so the manager has to read the current value when it
    // is set up and cannot rely on a change event.
    soundOn->SetValue(false);
    MakeManager();
    channel->PlayEffect(tap);
    ASSERT_EQ(speaker.Sounding().size(), 1u);
    EXPECT_TRUE(speaker.Sounding()[0]->oneShot);
    EXPECT_EQ(speaker.Sounding()[0]->volume, 0.0f) << "plays, but silent";

    soundOn->SetValue(true);
    EXPECT_EQ(speaker.Sounding()[0]->volume, 1.0f) << "the effect in flight is heard at once";
    EXPECT_EQ(speaker.Starts("tap"), 1) << "nothing restarted";
    channel->PlayEffect(tap);
    EXPECT_EQ(speaker.Sounding().size(), 2u) << "effects overlap";
}

TEST_F(SoundTest, LoopsFollowTheMusicSwitchFromTheirFirstFrame) {
    musicOn->SetValue(false);
    MakeManager();
    engine::AudioSource* loop = channel->PlayLoop(rain);
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->loop);
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_EQ(loop->volume, 0.0f);

    musicOn->SetValue(true);
    EXPECT_EQ(loop->volume, 1.0f);
    EXPECT_EQ(speaker.Sounding().size(), 1u);
    EXPECT_EQ(speaker.Sounding()[0]->volume, 1.0f);
    // A count of 1 shows that the loop was already running silently and only its volume changed.
    EXPECT_EQ(loop->playCount(), 1) << "becomes audible without a restart";

    soundOn->SetValue(false);
    EXPECT_EQ(loop->volume, 1.0f) << "the sound switch leaves loops alone";
}

TEST_F(SoundTest, OneLoopPlayerPerClipAndAskingAgainRestartsIt) {
    Packs::SoundManager* m = MakeManager();
    engine::AudioSource* first = channel->PlayLoop(rain);
    backend.RunFrames(3);
    engine::AudioSource* again = channel->PlayLoop(rain);
    EXPECT_EQ(first, again);
    // The same source is started a second time, so its count goes to 2 while the dictionary still
    // has one entry for the clip.
    EXPECT_EQ(first->playCount(), 2);
    EXPECT_EQ(m->LoopDict.size(), 1u);
    EXPECT_NE(channel->PlayLoop(triple), first);

    // A loop can be stopped by its clip or by the source PlayLoop returned; both ways must reach
    // the same player.
    channel->StopLoop(rain);
    EXPECT_FALSE(first->isPlaying());
    channel->PlayLoop(rain);
    channel->StopLoop(first);
    EXPECT_FALSE(first->isPlaying());
    channel->StopLoop(tap);  // no loop for it: nothing happens
}

TEST_F(SoundTest, ALoopWhosePlayerWasDestroyedGetsANewOne) {
    MakeManager();
    engine::AudioSource* first = channel->PlayLoop(rain);
    // The manager may still remember a player for this clip. After the destruction it has to make
    // another instead of handing back the dead one.
    world.Destroy(first);
    backend.Step();
    engine::AudioSource* second = channel->PlayLoop(rain);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isPlaying());
}

TEST_F(SoundTest, WithoutAManagerTheChannelDoesNothing) {
    EXPECT_EQ(channel->PlayLoop(rain), nullptr);
    channel->PlayEffect(tap);
    channel->PlayALoop(rain);
    channel->StopLoop(rain);
    // The cast picks the overload for sources; a bare null would fit the clip overload just as
    // well and not compile.
    channel->StopLoop(static_cast<engine::AudioSource*>(nullptr));
    EXPECT_TRUE(speaker.sounds.empty());
}

TEST_F(SoundTest, ADestroyedManagerLeavesTheChannelUnset) {
    Packs::SoundManager* m = MakeManager();
    EXPECT_EQ(channel->SoundManager(), m);
    world.Destroy(m->entity());
    // Checked before any frame runs, so the channel must be cleared during the destruction itself,
    // or later calls would reach a dead manager.
    EXPECT_EQ(channel->SoundManager(), nullptr);
    EXPECT_EQ(channel->PlayLoop(rain), nullptr);
    channel->PlayEffect(tap);
    backend.Step();
    EXPECT_TRUE(speaker.sounds.empty());
}

TEST_F(SoundTest, ASecondInitLeavesOneSubscriptionPerSwitch) {
    Packs::SoundManager* m = MakeManager();
    // Init is not callable from the test. Naming it through a derived class satisfies the access
    // rule, and the resulting member pointer works on a plain SoundManager, so no cast is needed.
    struct Again : Packs::SoundManager {
        static void Run(Packs::SoundManager* s) { (s->*(&Again::Init))(); }
    };
    Again::Run(m);
    // A second subscription would make each switch change be handled twice.
    EXPECT_EQ(soundOn->OnDataChanged.Count(), 1);
    EXPECT_EQ(musicOn->OnDataChanged.Count(), 1);
    world.Destroy(m->entity());
    EXPECT_EQ(soundOn->OnDataChanged.Count(), 0) << "unsubscribed when destroyed";
    EXPECT_EQ(musicOn->OnDataChanged.Count(), 0);
}

TEST_F(SoundTest, AnEffectBeforeTheManagerWokeSetsItUpFirst) {
    engine::Entity* e = world.CreateEntity("Late");
    // The entity stays inactive, so the component has not woken when PlayEffect is called. That
    // call must do the set-up itself, including joining the channel.
    e->SetActive(false);
    auto* m = e->AddComponent<Packs::SoundManager>();
    m->soundManagerEvent = channel;
    m->soundOnSwitch = soundOn;
    m->musicOnSwitch = musicOn;
    m->PlayEffect(tap);
    EXPECT_TRUE(m->initialized());
    EXPECT_EQ(channel->SoundManager(), m);
    EXPECT_EQ(speaker.Starts("tap"), 1);
}

// Times are in seconds on the real-time clock; plays is the total number of sounds after both
// requests.
struct AntiRepeatCase {
    const char* name;
    double firstAt;
    double secondAt;
    bool sameClip;
    int plays;
};

// Lets the test framework print the case by name in failure messages instead of as raw bytes.
void PrintTo(const AntiRepeatCase& c, std::ostream* os) {
    *os << c.name;
}

class AntiRepeatTest : public SoundTest, public ::testing::WithParamInterface<AntiRepeatCase> {};

TEST_P(AntiRepeatTest, DropsOnlyCloseRepeatsOfOneClip) {
    const AntiRepeatCase& c = GetParam();
    MakeManager();
    auto* guard = world.CreateAsset<Packs::SoundPlayEffectAntiImmediately>("AntiRepeat");
    guard->deltaTime = 0.1f;
    guard->soundManagerEvent = channel;
    // No frame runs between the two requests, so the gap is exactly the difference between the two
    // times.
    world.time.realtimeSinceStartup = c.firstAt;
    guard->PlayEffect(tap);
    world.time.realtimeSinceStartup = c.secondAt;
    guard->PlayEffect(c.sameClip ? tap : triple);
    EXPECT_EQ(static_cast<int>(speaker.sounds.size()), c.plays);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AntiRepeatTest,
    ::testing::Values(AntiRepeatCase{"SameClipTooSoon", 5.0, 5.05, true, 1},
                      AntiRepeatCase{"SameClipAfterTheWindow", 5.0, 5.11, true, 2},
                      AntiRepeatCase{"TwoClipsTogether", 5.0, 5.0, false, 2},
                      AntiRepeatCase{"FirstWindowAfterStartUp", 0.05, 0.09, false, 0},
                      AntiRepeatCase{"RightAfterTheFirstWindow", 0.11, 0.15, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
