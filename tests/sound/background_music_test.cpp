/*
 * Runs a background music player against a recording output: drawing a track, waiting for play,
 * moving on when a track ends, stopping, and following the music switch. The slot asset holds the
 * current player, so Play and Stop on the slot reach whichever one is set. Tests that need a fixed
 * seed or a switch position set it before making the player, because a track is drawn as soon as
 * the player becomes active.
 */
#include <gtest/gtest.h>

#include "core/random.h"
#include "sound/auto_play_background_sound.h"
#include "sound/auto_play_background_sound_instance.h"
#include "sound/sound_fixture.h"

namespace {

class BackgroundMusicTest : public testing_support::SoundTest {
  protected:
    BackgroundMusicTest() {
        slot = world.CreateAsset<Packs::AutoPlayBackgroundSoundInstance>("MusicSlot");
        tracks = {Clip("meadow", 2.0f), Clip("brook", 2.0f)};
    }

    Packs::AutoPlayBackgroundSound* MakeMusic(std::vector<engine::AudioClip*> clips) {
        engine::Entity* e = world.CreateEntity("BackgroundMusic");
        // Kept inactive until the fields are filled in, so that the component starts with its
        // clips, source and slot in place.
        e->SetActive(false);
        auto* player = e->AddComponent<engine::AudioSource>();
        // A looping source would never reach its end, and the list would not move on.
        player->loop = false;
        auto* music = e->AddComponent<Packs::AutoPlayBackgroundSound>();
        music->clips = std::move(clips);
        music->audioSource = player;
        music->instanceObject = slot;
        music->musicOnSwitch = musicOn;
        e->SetActive(true);
        return music;
    }
    engine::AudioSource* Player(Packs::AutoPlayBackgroundSound* music) {
        return music->entity()->GetComponent<engine::AudioSource>();
    }

    Packs::AutoPlayBackgroundSoundInstance* slot = nullptr;
    std::vector<engine::AudioClip*> tracks;
};

TEST_F(BackgroundMusicTest, TheListDrawsATrackButWaitsForPlay) {
    auto* music = MakeMusic(tracks);
    EXPECT_EQ(slot->Instance.Get(), music);
    engine::AudioSource* player = Player(music);
    ASSERT_NE(player->clip, nullptr);
    backend.RunFrames(10);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(speaker.sounds.empty());

    slot->Play();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(speaker.Sounding().size(), 1u);
}

TEST_F(BackgroundMusicTest, ATrackThatEndsIsFollowedByTheNextDrawn) {
    core::Random::Seed(7);
    auto* music = MakeMusic(tracks);
    music->PlayMusic();
    engine::AudioSource* player = Player(music);
    // This comes to 21 seconds, room for about ten tracks of two seconds. Asking for five plays
    // leaves slack for the gaps between tracks.
    backend.RunSeconds(2 * 2.0f * 5 + 1);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_GE(player->playCount(), 5) << "one play per track, the list going on";
    EXPECT_GT(speaker.Starts("meadow"), 0);
    EXPECT_GT(speaker.Starts("brook"), 0);
}

TEST_F(BackgroundMusicTest, StopHoldsTheMusicAndTheNextStartPlaysANewDraw) {
    core::Random::Seed(3);
    auto* music = MakeMusic(tracks);
    engine::AudioSource* player = Player(music);
    slot->Play();
    backend.RunFrames(5);
    slot->Stop();
    // Longer than two whole tracks, so a list that mistook the stop for the end of a track would
    // have started another by now.
    backend.RunSeconds(5);
    EXPECT_FALSE(player->isPlaying()) << "a stop is not undone by the list";
    EXPECT_EQ(player->playCount(), 1);
    slot->Play();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->playCount(), 2);
}

TEST_F(BackgroundMusicTest, TheMusicFollowsTheMusicSwitchWithoutRestarting) {
    musicOn->SetValue(false);
    auto* music = MakeMusic(tracks);
    engine::AudioSource* player = Player(music);
    music->PlayMusic();
    // Switching music off mutes it but does not stop it, so there is still a sounding entry to
    // read at index 0.
    EXPECT_EQ(speaker.Sounding()[0]->volume, 0.0f);
    musicOn->SetValue(true);
    EXPECT_EQ(speaker.Sounding()[0]->volume, 1.0f);
    musicOn->SetValue(false);
    EXPECT_EQ(speaker.Sounding()[0]->volume, 0.0f);
    EXPECT_EQ(player->playCount(), 1);
    EXPECT_TRUE(player->isPlaying());
}

TEST_F(BackgroundMusicTest, NoTracksIdlesUntilSomeAreGiven) {
    auto* music = MakeMusic({});
    music->PlayMusic();
    backend.RunFrames(30);
    EXPECT_TRUE(log->entries.empty()) << "nothing went wrong";
    EXPECT_EQ(Player(music)->clip, nullptr);
    // The list is changed without telling the player, which has to notice it by itself within the
    // next frames.
    music->clips = tracks;
    backend.RunFrames(2);
    EXPECT_NE(Player(music)->clip, nullptr);
}

TEST_F(BackgroundMusicTest, TheSlotReadsEmptyOnceThePlayerIsGone) {
    slot->Play();  // nothing set: nothing happens
    auto* music = MakeMusic(tracks);
    world.Destroy(music->entity());
    // The slot must not keep a pointer to the destroyed player, or the Play and Stop calls below
    // would use freed memory.
    EXPECT_FALSE(slot->Instance);
    slot->Play();
    slot->Stop();
    backend.Step();
    EXPECT_TRUE(speaker.sounds.empty());
}

}  // namespace
