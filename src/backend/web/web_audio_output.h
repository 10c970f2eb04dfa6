#pragma once
// Sound through the page's Web Audio: each player of the game has its own gain, which its
// clip and its one-shots go through.
#include <map>

#include "engine/audio.h"

namespace backend {

class WebAudioOutput : public engine::AudioOutput {
  public:
    // False when the browser has no Web Audio.
    bool available() const;
    void Play(const void* player, const engine::AudioClip& clip, float volume, bool loop) override;
    void PlayOneShot(const void* player, const engine::AudioClip& clip, float volume,
                     float scale) override;
    void Stop(const void* player) override;
    void SetVolume(const void* player, float volume) override;

  private:
    int PlayerId(const void* player);
    std::map<const void*, int> players_;
};

}  // namespace backend
