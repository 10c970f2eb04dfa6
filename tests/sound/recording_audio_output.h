/*
 * Adds an entry for each sound started and only marks entries as stopped, so tests can ask both
 * what is sounding and what has ever been started. A player's address serves just to match
 * entries. Clip lengths play no part: a track that runs out counts as sounding until Play or Stop
 * ends it.
 */
#pragma once
// An audio output that remembers what each player was asked to sound, and at what volume,
// in place of a speaker.
#include <map>
#include <string>
#include <vector>

#include "engine/audio.h"

namespace testing_support {

class RecordingAudioOutput : public engine::AudioOutput {
  public:
    struct Sound {
        const void* player;
        std::string clip;
        bool oneShot;
        bool loop;
        float volume;  // the player's volume times the one-shot's scale, kept current
        float scale;
        bool stopped = false;
    };

    RecordingAudioOutput() { engine::SetAudioOutput(this); }
    ~RecordingAudioOutput() override { engine::SetAudioOutput(nullptr); }

    void Play(const void* player, const engine::AudioClip& clip, float volume, bool loop) override {
        // A new clip replaces the player's previous one, while its one-shots sound on.
        for (Sound& s : sounds)
            if (s.player == player && !s.oneShot)
                s.stopped = true;
        sounds.push_back({player, clip.name, false, loop, volume, 1});
    }
    void PlayOneShot(const void* player, const engine::AudioClip& clip, float volume,
                     float scale) override {
        sounds.push_back({player, clip.name, true, false, volume * scale, scale});
    }
    void Stop(const void* player) override {
        for (Sound& s : sounds)
            if (s.player == player)
                s.stopped = true;
    }
    void SetVolume(const void* player, float volume) override {
        ++volumeChanges;
        // A one-shot of scale 0.5 goes to 0.4 when its player is set to 0.8.
        for (Sound& s : sounds)
            if (s.player == player && !s.stopped)
                s.volume = volume * s.scale;
    }

    // The pointers lead into the vector, so use them before another sound starts, which may move
    // the entries.
    std::vector<const Sound*> Sounding() const {
        std::vector<const Sound*> out;
        for (const Sound& s : sounds)
            if (!s.stopped)
                out.push_back(&s);
        return out;
    }
    int Starts(const std::string& clip) const {
        int n = 0;
        for (const Sound& s : sounds)
            n += s.clip == clip ? 1 : 0;
        return n;
    }

    std::vector<Sound> sounds;
    int volumeChanges = 0;
};

}  // namespace testing_support
