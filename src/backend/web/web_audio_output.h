#pragma once
// Sound through the page's Web Audio: each channel of the game is one source at a time.
#include <map>

#include "engine/audio.h"

namespace backend {

class WebAudioOutput : public engine::AudioOutput {
  public:
    // False when the browser has no Web Audio.
    bool available() const;
    void Play(const engine::AudioClip& clip, float volume, bool loop, const void* channel) override;
    void Stop(const void* channel) override;
    void SetVolume(const void* channel, float volume) override;

  private:
    int ChannelId(const void* channel);
    std::map<const void*, int> channels_;
};

}  // namespace backend
