#pragma once
// Audio stand-ins: clips and players. A backend that makes sound implements AudioOutput;
// without one, players still keep time so "is playing" reads right.
#include <string>

#include "engine/component.h"
#include "engine/world.h"

namespace engine {

class AudioClip : public Asset {
  public:
    std::string path;
    float length = 0.5f;  // seconds
    // Played from its file as it goes instead of held decoded in memory: long music.
    // A backend may play only one such clip at a time.
    bool streamed = false;
};

// What a backend does for the players. A player is named by its address; its own clip
// and its one-shots are separate sounds, and the one-shots follow the player's volume
// and stop with it.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    // Replaces whatever clip the player was playing.
    virtual void Play(const void* player, const AudioClip& clip, float volume, bool loop) = 0;
    // Overlaps anything else; plays at the player's volume times `scale`.
    virtual void PlayOneShot(const void* player, const AudioClip& clip, float volume,
                             float scale) = 0;
    virtual void Stop(const void* player) = 0;
    virtual void SetVolume(const void* player, float volume) = 0;
};

// The output the backend installed, or null (silent).
AudioOutput* CurrentAudioOutput();
void SetAudioOutput(AudioOutput* output);

class AudioSource : public Component {
  public:
    AudioClip* clip = nullptr;
    // Set through SetVolume while the player sounds, so what plays follows at once.
    float volume = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;

    void Play();
    // Stops the clip and every one-shot of this player.
    void Stop();
    void PlayOneShot(AudioClip* oneShot, float volumeScale = 1);
    bool isPlaying() const;
    void SetVolume(float v);
    int playCount() const { return playCount_; }
    int oneShotCount() const { return oneShotCount_; }
    const AudioClip* lastOneShot() const { return lastOneShot_; }

  protected:
    void Awake() override;
    void OnDisable() override;

  private:
    double startedAt_ = -1;
    bool playing_ = false;
    int playCount_ = 0;
    int oneShotCount_ = 0;
    const AudioClip* lastOneShot_ = nullptr;
};

}  // namespace engine
