#pragma once
// Background music: a random track from `clips` on its own player. The playlist task draws
// the track; playback starts through PlayMusic (or the instance slot), and each time a
// track has ended by itself the next one drawn follows it. StopMusic stops until the next
// start, which plays a newly drawn track. The player's volume follows the music switch.
#include <vector>

#include "engine/audio.h"
#include "engine/component.h"
#include "saved_data/saved_data_object.h"

namespace Packs {

class AutoPlayBackgroundSoundInstance;

class AutoPlayBackgroundSound : public engine::Component {
  public:
    std::vector<engine::AudioClip*> clips;
    engine::Ref<engine::AudioSource> audioSource;
    AutoPlayBackgroundSoundInstance* instanceObject = nullptr;
    SavedDataBoolObject* musicOnSwitch = nullptr;

    void PlayMusic();
    void StopMusic();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::Task IePlayList(bool draw);
    void Play(engine::AudioSource& player);
    engine::AudioClip* RandomClip() const;
    void MusicOnSwitchOnOnDataChanged(bool on);
    void ApplyMusicSwitch();

    // Playback was asked for and not stopped since: a track that ends is followed.
    bool _wanted = false;
    engine::TaskHandle _playList;
    double _startedAt = 0;  // on the real clock, as the player counts
};

}  // namespace Packs
