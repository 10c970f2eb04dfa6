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
        ApplyMusicSwitch();
    }
    // Enabled again while the list still runs (only the component was off): one list.
    if (!_playList.IsRunning())
        _playList = StartTask(IePlayList(true));
}

void AutoPlayBackgroundSound::OnDisable() {
    if (musicOnSwitch)
        musicOnSwitch->OnDataChanged.Unsubscribe(
            this, &AutoPlayBackgroundSound::MusicOnSwitchOnOnDataChanged);
}

void AutoPlayBackgroundSound::PlayMusic() {
    _wanted = true;
    engine::AudioSource* player = audioSource.Get();
    if (!player)
        return;
    Play(*player);
    if (!_playList.IsRunning() && entity()->activeInHierarchy())
        _playList = StartTask(IePlayList(false));
}

void AutoPlayBackgroundSound::StopMusic() {
    _wanted = false;
    engine::AudioSource* player = audioSource.Get();
    if (!player)
        return;
    const bool wasPlaying = player->isPlaying();
    player->Stop();
    // The list sleeps until the track's end (or has ended with a looping one): the draw for
    // the next start is made here.
    if (wasPlaying && !clips.empty()) {
        _playList.Stop();
        player->clip = RandomClip();
    }
}

void AutoPlayBackgroundSound::Play(engine::AudioSource& player) {
    player.Play();
    _startedAt = world().time.realtimeSinceStartup;
}

// Needs at least one clip: with none, size() - 1 would wrap around. Both bounds are inclusive, so
// 5 clips give 0 to 4.
engine::AudioClip* AutoPlayBackgroundSound::RandomClip() const {
    // From the effects stream: the music must never shift the draws that decide a deal.
    std::uniform_int_distribution<std::size_t> pick(0, clips.size() - 1);
    return clips[pick(core::Random::Generator(core::Random::Stream::Effects))];
}

// The list runs only while a track sounds (PlayMusic starts it again): it sleeps until the
// track's end, known from its length, so an idle window sleeps too. A looping track never
// ends by itself, so nothing follows it.
engine::Task AutoPlayBackgroundSound::IePlayList(bool draw) {
    if (draw) {
        // With no tracks the list idles until some are given.
        while (clips.empty())
            co_await engine::NextFrame{};
        engine::AudioSource* player = audioSource.Get();
        if (!player)
            co_return;
        player->clip = RandomClip();
        if (!player->isPlaying())
            co_return;
    }
    for (;;) {
        engine::AudioSource* player = audioSource.Get();
        if (!player || player->loop || !player->clip)
            co_return;
        if (player->isPlaying()) {
            const double left = _startedAt + static_cast<double>(player->clip->length) -
                                world().time.realtimeSinceStartup;
            if (left > 0)
                co_await engine::WaitRealtime{static_cast<float>(left)};
            else
                co_await engine::NextFrame{};
            continue;
        }
        // The track ended by itself (a stop ends this task instead).
        if (!clips.empty())
            player->clip = RandomClip();
        if (!_wanted)
            co_return;
        Play(*player);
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
