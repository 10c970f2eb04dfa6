/*
 * Keeps each source's playing state by the world's real-time clock and forwards the sound to one
 * process-wide output. Play stamps the start time that isPlaying compares with the clip's length.
 * The output is held as a plain pointer, neither owned nor freed here, and may be null.
 */
#include "engine/audio.h"

namespace engine {

namespace {
AudioOutput* g_output = nullptr;
}

AudioOutput* CurrentAudioOutput() {
    return g_output;
}
void SetAudioOutput(AudioOutput* output) {
    g_output = output;
}

void AudioSource::Awake() {
    if (playOnAwake)
        Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Play() {
    if (!clip)
        return;
    playing_ = true;
    startedAt_ = world().time.realtimeSinceStartup;
    ++playCount_;
    // Muting only skips the backend call: the source still counts the play and reports itself
    // playing.
    if (g_output && !mute)
        g_output->Play(this, *clip, volume, loop);
}

void AudioSource::Stop() {
    // One-shots may still sound when the clip itself has ended or never started.
    if (g_output)
        g_output->Stop(this);
    playing_ = false;
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
    if (!oneShot)
        return;
    ++oneShotCount_;
    lastOneShot_ = oneShot;
    if (g_output && !mute)
        g_output->PlayOneShot(this, *oneShot, volume, volumeScale);
}

bool AudioSource::isPlaying() const {
    if (!playing_ || !clip)
        return false;
    if (loop)
        return true;
    // Nothing clears playing_ when a clip runs out, so elapsed time decides: a 0.5 s clip started
    // at 10.0 plays at 10.4 but not at 10.5.
    return world().time.realtimeSinceStartup - startedAt_ < clip->length;
}

void AudioSource::SetVolume(float v) {
    volume = v;
    if (g_output)
        g_output->SetVolume(this, v);
}

}  // namespace engine
