/*
 * Keeps background music going through a task that watches the audio player. PlayMusic and
 * StopMusic set _wanted and drive the player; the task sees playback end, draws the next clip and
 * starts it only if _wanted still holds. The music switch changes nothing but the volume.
 */
#include "sound/auto_play_background_sound.h"

#include <random>

#include "core/random.h"
#include "sound/auto_play_background_sound_instance.h"

namespace Packs {

void AutoPlayBackgroundSound::OnEnable() {
    if (instanceObject)
        instanceObject->Instance = this;
    if (musicOnSwitch) {
        musicOnSwitch->OnDataChanged.Subscribe(
            this, &AutoPlayBackgroundSound::MusicOnSwitchOnOnDataChanged);
        // The subscription reports only later changes, so the present value is applied here.
        ApplyMusicSwitch();
    }
    // Enabled again while the list still runs (only the component was off): one list.
    if (!_playList.IsRunning())
        _playList = StartTask(IePlayList());
}

void AutoPlayBackgroundSound::OnDisable() {
    if (musicOnSwitch)
        musicOnSwitch->OnDataChanged.Unsubscribe(
            this, &AutoPlayBackgroundSound::MusicOnSwitchOnOnDataChanged);
}

void AutoPlayBackgroundSound::PlayMusic() {
    _wanted = true;
    if (engine::AudioSource* player = audioSource.Get())
        player->Play();
}

void AutoPlayBackgroundSound::StopMusic() {
    // Cleared so that the task, which sees a stopped player just like an ended track, does not
    // start it again.
    _wanted = false;
    if (engine::AudioSource* player = audioSource.Get())
        player->Stop();
}

// Needs at least one clip: with none, size() - 1 would wrap around. Both bounds are inclusive, so
// 5 clips give 0 to 4.
engine::AudioClip* AutoPlayBackgroundSound::RandomClip() const {
    // From the effects stream: the music must never shift the draws that decide a deal.
    std::uniform_int_distribution<std::size_t> pick(0, clips.size() - 1);
    return clips[pick(core::Random::Generator(core::Random::Stream::Effects))];
}

engine::Task AutoPlayBackgroundSound::IePlayList() {
    // With no tracks the list idles until some are given.
    while (clips.empty())
        co_await engine::NextFrame{};
    if (engine::AudioSource* player = audioSource.Get())
        player->clip = RandomClip();
    while (audioSource) {
        if (audioSource->isPlaying()) {
            // A destroyed player ends the wait too, so the task can finish.
            engine::WaitUntil ended{[this] { return !audioSource || !audioSource->isPlaying(); }};
            co_await ended;
            engine::AudioSource* player = audioSource.Get();
            if (!player)
                break;
            if (!clips.empty())
                player->clip = RandomClip();
            if (_wanted)
                player->Play();
        } else {
            co_await engine::NextFrame{};
        }
    }
}

void AutoPlayBackgroundSound::MusicOnSwitchOnOnDataChanged(bool) {
    ApplyMusicSwitch();
}

// Switching off mutes without stopping, so tracks go on following one another unheard.
void AutoPlayBackgroundSound::ApplyMusicSwitch() {
    if (engine::AudioSource* player = audioSource.Get(); player && musicOnSwitch)
        player->SetVolume(musicOnSwitch->Value() ? 1.0f : 0.0f);
}

}  // namespace Packs
