/*
 * Passes the game's sound calls to the page, naming each player by a small number instead of its
 * address. Play and PlayOneShot assign that number on first use, while Stop and SetVolume only
 * look it up and do nothing for a player that has not played yet.
 */
#include "backend/web/web_audio_output.h"

#include <algorithm>

#include "backend/web/page_calls.h"

namespace backend {

namespace {
float Clamped(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

bool WebAudioOutput::available() const {
    return tt_audio_available() != 0;
}

int WebAudioOutput::PlayerId(const void* player) {
    // The argument is worked out before the insertion, so the first player gets 1 and the second
    // 2. Numbers stay distinct because players are not removed from the map.
    auto [it, added] = players_.try_emplace(player, static_cast<int>(players_.size()) + 1);
    return it->second;
}

void WebAudioOutput::Play(const void* player, const engine::AudioClip& clip, float volume,
                          bool loop) {
    if (clip.path.empty())
        return;
    // Streamed or not, the browser decodes the whole clip; music is a few megabytes at most.
    tt_audio_play(clip.path.c_str(), Clamped(volume), loop ? 1 : 0, PlayerId(player));
}

void WebAudioOutput::PlayOneShot(const void* player, const engine::AudioClip& clip, float volume,
                                 float scale) {
    if (clip.path.empty())
        return;
    // The scale is only kept from going negative; a value above 1 passes through, unlike the
    // volume.
    tt_audio_one_shot(clip.path.c_str(), Clamped(volume), std::max(0.0f, scale), PlayerId(player));
}

void WebAudioOutput::Stop(const void* player) {
    auto found = players_.find(player);
    if (found != players_.end())
        tt_audio_stop(found->second);
}

void WebAudioOutput::SetVolume(const void* player, float volume) {
    auto found = players_.find(player);
    if (found != players_.end())
        tt_audio_volume(found->second, Clamped(volume));
}

}  // namespace backend
