#pragma once
// Engine sound through the mixer: one mixer channel per playing source, sounds loaded
// once per file. Without an audio device it stays silent and the game runs on.
#include <SDL.h>
#include <SDL_mixer.h>

#include <string>
#include <unordered_map>

#include "engine/audio.h"

namespace backend {

class SdlAudioOutput : public engine::AudioOutput {
  public:
    SdlAudioOutput();
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    bool open() const { return open_; }
    void Play(const engine::AudioClip& clip, float volume, bool loop, const void* channel) override;
    void Stop(const void* channel) override;
    void SetVolume(const void* channel, float volume) override;
    int playStarts() const { return playStarts_; }

  private:
    Mix_Chunk* Chunk(const std::string& path);
    // The mixer channel still playing for `channel`, or -1.
    int ChannelOf(const void* channel) const;

    bool open_ = false;
    int playStarts_ = 0;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    struct Playing {
        int mixChannel;
        Mix_Chunk* chunk;
    };
    std::unordered_map<const void*, Playing> playing_;
};

}  // namespace backend
