// The mixer backend rendering into SDL's disk driver: effects on channels of their own,
// loops, and a music stream, each at the volume the game sets.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "audio/disk_output.h"
#include "backend/sdl/sdl_audio_output.h"
#include "core/log.h"
#include "engine/audio.h"
#include "engine/entity.h"
#include "engine/world.h"
#include "sound/auto_play_background_sound.h"
#include "sound/auto_play_background_sound_instance.h"
#include "sound/sound_manager.h"
#include "support/memory_storage.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A short tone as a WAV file, for a track that ends soon.
void WriteTone(const fs::path& path, double hz, double seconds) {
    // The header below is written for this rate and for 16-bit mono, so a sample takes two bytes.
    // At 1.2 seconds n is 52920, which gives 105840 bytes of sound.
    const int rate = 44100;
    const auto n = static_cast<std::uint32_t>(seconds * rate);
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // A RIFF size counts what follows its own field: 4 bytes for "WAVE", 24 for the format chunk
    // and 8 for the data chunk's header make 36, plus the samples.
    u32(36 + n * 2);
    out.write("WAVEfmt ", 8);
    // Format chunk: its length of 16 bytes, PCM, one channel, the rate, bytes per second, bytes
    // per sample frame and bits per sample. A change to the sample width or the channel count has
    // to change several of these together.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(n * 2);
    // The sine peaks at 8000 of a possible 32767, about a quarter of full scale, so it cannot
    // clip.
    for (std::uint32_t i = 0; i < n; ++i)
        u16(static_cast<std::uint16_t>(
            static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * hz * i / rate))));
}

class MixerOutputTest : public ::testing::Test {
  protected:
    // Runs once, before the first fixture is constructed. The constructor builds paths from the
    // folder, and SDL picks its audio driver from the environment when audio is opened, so both
    // have to be set by then.
    static void SetUpTestSuite() {
        folder = fs::path(TT_BINARY_DIR) / "tests" / "mixer-output";
        fs::create_directories(folder);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        WriteTone(folder / "a.wav", 440, 1.2);
        WriteTone(folder / "b.wav", 660, 1.2);
    }

    // Each test renders into a file of its own.
    static std::string RenderedFile() {
        return (folder /
                (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 ".raw"))
            .string();
    }

    // The reader and SDL must be given the same path. SDL's disk driver looks up its file name
    // when the device opens, so the variable is set before open() is called.
    MixerOutputTest() : disk(RenderedFile()) {
        core::Log::ClearSinks();
        setenv("SDL_DISKAUDIOFILE", RenderedFile().c_str(), 1);
        output_ = std::make_unique<backend::SdlAudioOutput>();
        // A constructor cannot use gtest's fatal assertions, so a failed open only leaves the
        // output uninstalled here. The tests call open() again under ASSERT_TRUE to report it.
        if (output_->open())
            engine::SetAudioOutput(output_.get());
        auto* storage = world.CreateAsset<testing_support::MemoryDataStorage>("Settings");
        soundOn =
            testing_support::MakeSavedValue<Packs::SavedDataBoolObject>(world, storage, "SoundOn");
        musicOn =
            testing_support::MakeSavedValue<Packs::SavedDataBoolObject>(world, storage, "MusicOn");
        soundOn->defaultValue = musicOn->defaultValue = true;
    }
    // The engine holds a plain pointer to the output. It is cleared here because the destructor
    // body runs before the members are destroyed, output_ first and the world last.
    ~MixerOutputTest() override { engine::SetAudioOutput(nullptr); }

    // The length is taken on the caller's word and not read from the file, so it has to agree with
    // what WriteTone wrote.
    engine::AudioClip* Clip(const std::string& name, const fs::path& path, float seconds,
                            bool streamed = false) {
        auto* clip = world.CreateAsset<engine::AudioClip>(name);
        clip->path = path.string();
        clip->length = seconds;
        clip->streamed = streamed;
        return clip;
    }
    engine::AudioClip* Effect(const std::string& name) {
        return Clip(name, fs::path(TT_SOURCE_DIR) / "assets" / "sounds" / (name + ".ogg"), 0.3f);
    }

    // The world is stepped by real time, as in the game, until `seconds` more of sound have
    // been rendered: a busy machine may render more slowly than the clock runs.
    void RunFor(double seconds) {
        // Progress is counted in rendered bytes, not in clock time. The 20-second limit keeps a
        // stalled device from hanging the test; when it is reached the method returns without
        // reporting a failure.
        const long want = disk.Mark() + static_cast<long>(seconds * disk.kBytesPerSecond);
        const auto give_up = Clock::now() + std::chrono::seconds(20);
        auto last = Clock::now();
        while (disk.Mark() < want && Clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            auto now = Clock::now();
            // Each step gets the time that really passed, which is usually a little over the 10 ms
            // asked for, so the world keeps up with the sound.
            float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            world.Step(dt, dt);
        }
    }
    // RMS of what was rendered while `seconds` of sound went by.
    double Rendered(double seconds) {
        long from = disk.Mark();
        RunFor(seconds);
        return disk.Rms(from, disk.Mark());
    }

    Packs::SoundManager* MakeManager(Packs::SoundManagerEvent* channel) {
        engine::Entity* e = world.CreateEntity("SoundManager");
        // The entity stays inactive until the channel and both switches are set, so the manager is
        // never active with half of its fields filled in.
        e->SetActive(false);
        auto* m = e->AddComponent<Packs::SoundManager>();
        m->soundManagerEvent = channel;
        m->soundOnSwitch = soundOn;
        m->musicOnSwitch = musicOn;
        e->SetActive(true);
        return m;
    }

    // Shared by the whole suite and filled in by SetUpTestSuite; the tone files in it are reused
    // by several tests.
    static inline fs::path folder;
    engine::World world;
    testing_support::DiskOutput disk;
    std::unique_ptr<backend::SdlAudioOutput> output_;
    Packs::SavedDataBoolObject* soundOn = nullptr;
    Packs::SavedDataBoolObject* musicOn = nullptr;
};

// Silence renders as zeros; a shipped effect at full volume is far above that.
constexpr double kSilent = 1e-4;
// A hundred times the silence limit, so a reading between the two satisfies neither kind of check.
constexpr double kHeard = 0.01;

TEST_F(MixerOutputTest, EffectsAreSilentWithTheSoundSwitchOffAndHeardWithItOn) {
    ASSERT_TRUE(output_->open()) << SDL_GetError();
    auto* channel = world.CreateAsset<Packs::SoundManagerEvent>("SoundManagerEvent");
    MakeManager(channel);
    engine::AudioClip* tap = Effect("tap");
    engine::AudioClip* triple = Effect("triple");

    soundOn->SetValue(false);
    long from = disk.Mark();
    for (int i = 0; i < 5; ++i) {
        // Even turns play "triple" and odd ones "tap", so five effects start over about half a
        // second and both clips are covered.
        channel->PlayEffect(i % 2 ? tap : triple);
        RunFor(0.1);
    }
    EXPECT_LT(disk.Rms(from, disk.Mark()), kSilent);
    EXPECT_GT(output_->playStarts(), 0) << "they played, at volume 0";

    soundOn->SetValue(true);
    // The mark is taken afresh, otherwise the silent half would be averaged into this one.
    from = disk.Mark();
    for (int i = 0; i < 5; ++i) {
        channel->PlayEffect(i % 2 ? tap : triple);
        RunFor(0.1);
    }
    EXPECT_GT(disk.Rms(from, disk.Mark()), kHeard);
}

TEST_F(MixerOutputTest, OneShotsOverlapOnChannelsOfTheirOwn) {
    ASSERT_TRUE(output_->open());
    engine::Entity* e = world.CreateEntity("Effects");
    auto* player = e->AddComponent<engine::AudioSource>();
    player->PlayOneShot(Effect("win"));
    player->PlayOneShot(Effect("triple"));
    // Counted before the world has taken a step, so both shots must hold a channel as soon as they
    // are played.
    EXPECT_EQ(output_->channelsPlaying(), 2);
    // The volume changes after both effects have started, so it has to reach channels that are
    // already playing.
    player->SetVolume(0);
    EXPECT_LT(Rendered(0.3), kSilent) << "both follow their player's volume";
    player->Stop();
    EXPECT_EQ(output_->channelsPlaying(), 0);
}

TEST_F(MixerOutputTest, ALoopGoesOnUntilStopped) {
    ASSERT_TRUE(output_->open());
    auto* channel = world.CreateAsset<Packs::SoundManagerEvent>("SoundManagerEvent");
    MakeManager(channel);
    engine::AudioClip* tone = Clip("tone", folder / "a.wav", 1.2f);
    channel->PlayLoop(tone);
    EXPECT_GT(Rendered(2.0), kHeard) << "well past the clip's own length";
    channel->StopLoop(tone);
    // A short pause lets sound that was already on its way out reach the file before the silent
    // stretch is measured.
    RunFor(0.1);
    EXPECT_LT(Rendered(0.3), kSilent);
}

TEST_F(MixerOutputTest, TheMusicStreamFollowsTheSwitchAndMovesOnWhenATrackEnds) {
    ASSERT_TRUE(output_->open());
    engine::Entity* e = world.CreateEntity("BackgroundMusic");
    e->SetActive(false);
    auto* player = e->AddComponent<engine::AudioSource>();
    auto* music = e->AddComponent<Packs::AutoPlayBackgroundSound>();
    music->clips = {Clip("a", folder / "a.wav", 1.2f, true),
                    Clip("b", folder / "b.wav", 1.2f, true)};
    music->audioSource = player;
    music->musicOnSwitch = musicOn;
    e->SetActive(true);

    music->PlayMusic();
    EXPECT_GT(Rendered(0.3), kHeard);
    musicOn->SetValue(false);
    RunFor(0.05);
    EXPECT_LT(Rendered(0.2), kSilent);
    // The count is read while the music is muted. If it is unchanged after the switch goes back
    // on, the stream kept running at volume 0 instead of being started again.
    const int starts = output_->musicStarts();
    musicOn->SetValue(true);
    EXPECT_GT(Rendered(0.15), kHeard) << "back at once";
    EXPECT_EQ(output_->musicStarts(), starts) << "nothing restarted for the switch";

    // About 0.7 seconds have been rendered by now, so this run goes on to about 3.7. Tracks of 1.2
    // seconds end near 1.2, 2.4 and 3.6, which leaves room for the two new starts asked for.
    RunFor(3.0);
    EXPECT_GE(output_->musicStarts(), starts + 2) << "the next tracks followed";
    EXPECT_GT(Rendered(0.3), kHeard);
    music->StopMusic();
    RunFor(0.1);
    EXPECT_LT(Rendered(0.3), kSilent);
}

}  // namespace
