/*
 * Loads sound lists from JSON and checks which clips end up in the assets and how they are set up.
 * Each list is written to a test folder or taken from the game's own files, then passed to
 * LoadSoundClips, which fills the fixture's assets. Bad entries are dropped one by one, while an
 * unusable list yields nothing but a warning in the log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "sound/install.h"
#include "support/engine_fixture.h"
#include "support/test_folder.h"

namespace {

namespace fs = std::filesystem;

class SoundListTest : public testing_support::EngineTest {
  protected:
    // Each call overwrites the same file, so a list has to be loaded before the next one is
    // written. The temporary stream closes at the end of its statement, which puts the text on
    // disk before the path is returned.
    std::string Write(const std::string& text) {
        fs::path folder = testing_support::TestFolder("sound-list");
        fs::create_directories(folder);
        std::ofstream(folder / "sounds.json") << text;
        return (folder / "sounds.json").string();
    }
    Packs::SoundAssets assets;
};

TEST_F(SoundListTest, EffectsAreHeldAndTracksStreamedFromTheSoundsFolder) {
    std::string list = Write(R"({"effects": {"tap": {"file": "tap.ogg", "seconds": 0.28},
                                             "up": {"file": "../up.ogg"},
                                             "deep": {"file": "a/b.ogg"},
                                             "none": {"seconds": 1}},
                                 "tracks": [{"file": "meadow.ogg", "seconds": 64}, {"file": ""}]})");
    Packs::LoadSoundClips(world, list, assets);
    // Of four effects only tap remains: up climbs out of the folder, deep goes into a subfolder
    // and none has no file. The track with an empty name goes the same way.
    ASSERT_EQ(assets.effects.size(), 1u) << "names that leave the folder, or none, are skipped";
    engine::AudioClip* tap = assets.Effect("tap");
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tap->path, (fs::path(list).parent_path() / "tap.ogg").string());
    EXPECT_FLOAT_EQ(tap->length, 0.28f);
    EXPECT_FALSE(tap->streamed);
    ASSERT_EQ(assets.tracks.size(), 1u);
    EXPECT_TRUE(assets.tracks[0]->streamed);
    EXPECT_FLOAT_EQ(assets.tracks[0]->length, 64);
    EXPECT_EQ(assets.Effect("up"), nullptr);
}

TEST_F(SoundListTest, AMissingOrBrokenListGivesNoSoundsAndSaysSo) {
    // Three different failures: no file, text that is not JSON, and valid JSON that is an array
    // instead of an object.
    Packs::LoadSoundClips(world, "/no/such/sounds.json", assets);
    Packs::LoadSoundClips(world, Write("{not json"), assets);
    Packs::LoadSoundClips(world, Write("[1, 2]"), assets);
    EXPECT_TRUE(assets.effects.empty());
    EXPECT_TRUE(assets.tracks.empty());
    int warnings = 0;
    // Each matching entry adds one, so the total of 3 means one warning per failed load.
    for (const auto& e : log->entries)
        warnings += e.level == core::LogLevel::Warning && e.message.rfind("No sounds: ", 0) == 0;
    EXPECT_EQ(warnings, 3);
}

TEST_F(SoundListTest, TheShippedListHasEveryEffectTheGameCuesAndTwoTracks) {
    Packs::LoadSoundClips(world, core::AssetPaths::Default().SoundList(), assets);
    for (const char* name :
         {"button", "tap", "wrong", "land", "triple", "shuffle", "undo", "win", "loss", "popup"}) {
        // Stops the test on a missing effect, because the next line reads its path.
        ASSERT_NE(assets.Effect(name), nullptr) << name;
        EXPECT_TRUE(fs::exists(assets.Effect(name)->path)) << name;
    }
    EXPECT_GE(assets.tracks.size(), 2u);
}

}  // namespace
