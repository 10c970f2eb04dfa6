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
};

class AudioSource;

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    virtual void Play(const AudioClip& clip, float volume, bool loop, const void* channel) = 0;
    virtual void Stop(const void* channel) = 0;
    virtual void SetVolume(const void* channel, float volume) = 0;
};

// The output the backend installed, or null (silent).
AudioOutput* CurrentAudioOutput();
void SetAudioOutput(AudioOutput* output);

class AudioSource : public Component {
  public:
    AudioClip* clip = nullptr;
    float volume = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;

    void Play();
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
