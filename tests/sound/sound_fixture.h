#pragma once
// A game scene's sound set-up: the two switches on a memory storage, the channel, a few
// clips and a sound manager on its own entity, with a recording output for a speaker.
#include "sound/recording_audio_output.h"
#include "sound/sound_manager.h"
#include "support/engine_fixture.h"
#include "support/memory_storage.h"

namespace testing_support {

class SoundTest : public EngineTest {
  protected:
    SoundTest() {
        storage = world.CreateAsset<MemoryDataStorage>("Settings");
        soundOn = MakeSavedValue<Packs::SavedDataBoolObject>(world, storage, "SoundOn");
        musicOn = MakeSavedValue<Packs::SavedDataBoolObject>(world, storage, "MusicOn");
        soundOn->defaultValue = musicOn->defaultValue = true;
        channel = world.CreateAsset<Packs::SoundManagerEvent>("SoundManagerEvent");
        tap = Clip("tap");
        triple = Clip("triple");
        rain = Clip("rain");
    }

    engine::AudioClip* Clip(const std::string& name, float seconds = 0.3f) {
        auto* clip = world.CreateAsset<engine::AudioClip>(name);
        clip->path = name + ".ogg";
        clip->length = seconds;
        return clip;
    }

    Packs::SoundManager* MakeManager() {
        engine::Entity* e = world.CreateEntity("SoundManager");
        e->SetActive(false);
        auto* m = e->AddComponent<Packs::SoundManager>();
        m->soundManagerEvent = channel;
        m->soundOnSwitch = soundOn;
        m->musicOnSwitch = musicOn;
        e->SetActive(true);
        return m;
    }

    RecordingAudioOutput speaker;
    MemoryDataStorage* storage = nullptr;
    Packs::SavedDataBoolObject* soundOn = nullptr;
    Packs::SavedDataBoolObject* musicOn = nullptr;
    Packs::SoundManagerEvent* channel = nullptr;
    engine::AudioClip* tap = nullptr;
    engine::AudioClip* triple = nullptr;
    engine::AudioClip* rain = nullptr;
};

}  // namespace testing_support
