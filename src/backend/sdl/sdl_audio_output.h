#pragma once
// Engine sound through the mixer: every clip and every one-shot on a mixer channel of its
// own, so one-shots overlap; streamed clips (music) on the mixer's one music stream.
// Sounds are loaded once per file. Without an audio device it stays silent and the game
// runs on.
#include <SDL.h>
#include <SDL_mixer.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio.h"

namespace backend {

class SdlAudioOutput : public engine::AudioOutput {
  public:
    SdlAudioOutput();
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    bool open() const { return open_; }
    void Play(const void* player, const engine::AudioClip& clip, float volume, bool loop) override;
    void PlayOneShot(const void* player, const engine::AudioClip& clip, float volume,
                     float scale) override;
    void Stop(const void* player) override;
    void SetVolume(const void* player, float volume) override;

    // Sounds started on channels and on the music stream since the output opened.
    int playStarts() const { return playStarts_; }
    int musicStarts() const { return musicStarts_; }
    // Channels sounding now (the music stream not counted).
    int channelsPlaying() const;

  private:
    // What a mixer channel plays for whom; stale once the channel moved on to another chunk.
    struct ChannelUse {
        const void* player = nullptr;
        Mix_Chunk* chunk = nullptr;
        float scale = 1;
        bool oneShot = false;
    };
    Mix_Chunk* Chunk(const std::string& path);
    Mix_Music* Music(const std::string& path);
    bool Live(int channel) const;
    int Start(const void* player, Mix_Chunk* chunk, int loops, float volume, float scale,
              bool oneShot);
    void PlayMusic(const void* player, const engine::AudioClip& clip, float volume, bool loop);
    void StopMain(const void* player);

    bool open_ = false;
    int playStarts_ = 0;
    int musicStarts_ = 0;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unordered_map<std::string, Mix_Music*> music_;
    std::vector<ChannelUse> channels_;
    const void* musicPlayer_ = nullptr;
};

}  // namespace backend
