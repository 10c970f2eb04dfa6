/*
 * Maps the engine's players, known here only as pointers, to SDL_mixer channels and its one music
 * stream. Start notes in `channels_` who plays what on a channel; Stop, StopMain and SetVolume
 * search those notes and ask Live whether a note still holds before touching the channel. Chunks
 * and music load on first use and stay cached until the destructor. Play, PlayOneShot, Stop and
 * SetVolume do nothing unless the constructor got as far as setting `open_`.
 */
#include "backend/sdl/sdl_audio_output.h"

#include <algorithm>
#include <cmath>

#include "backend/sdl/audio_device.h"
#include "core/log.h"

namespace backend {

namespace {
constexpr int kChannels = 32;
// Clamps to 0..1 and rounds to the mixer's 0..128 scale: 0.3 becomes 38, and 1.5 becomes 128.
int MixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

SdlAudioOutput::SdlAudioOutput() {
    if (!AudioDeviceLikely()) {
        core::Log::Info("No audio device: the game stays silent");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        core::Log::Warning("No audio: {0}", SDL_GetError());
        return;
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        core::Log::Warning("No Ogg Vorbis decoder: {0}", Mix_GetError());
    // A failure here undoes the earlier steps itself, since the destructor returns early while
    // `open_` is false.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        core::Log::Warning("No audio: {0}", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kChannels);
    // Indexed by mixer channel number, so its size has to match the number of channels allocated.
    channels_.resize(kChannels);
    open_ = true;
}

SdlAudioOutput::~SdlAudioOutput() {
    if (!open_)
        return;
    // Playback stops before the sounds are freed, and they are freed while the mixer is still
    // open. Null entries are files that failed to load.
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [path, music] : music_)
        if (music)
            Mix_FreeMusic(music);
    for (auto& [path, chunk] : chunks_)
        if (chunk)
            Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioOutput::Chunk(const std::string& path) {
    auto found = chunks_.find(path);
    if (found != chunks_.end())
        return found->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk)
        core::Log::Warning("Cannot load sound {0}: {1}", path, Mix_GetError());
    // A failed load is stored as null too, so a bad file is tried and logged once, not at each
    // play.
    chunks_[path] = chunk;
    return chunk;
}

Mix_Music* SdlAudioOutput::Music(const std::string& path) {
    auto found = music_.find(path);
    if (found != music_.end())
        return found->second;
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music)
        core::Log::Warning("Cannot load music {0}: {1}", path, Mix_GetError());
    music_[path] = music;
    return music;
}

// Tells whether the note for `channel` still describes what sounds there. The mixer keeps
// reporting a channel's last chunk after it ends, so the chunk alone proves nothing without
// Mix_Playing.
bool SdlAudioOutput::Live(int channel) const {
    const ChannelUse& use = channels_[static_cast<std::size_t>(channel)];
    // The mixer reuses finished channels for other sounds; only what we started counts.
    return use.player && Mix_Playing(channel) && Mix_GetChunk(channel) == use.chunk;
}

int SdlAudioOutput::channelsPlaying() const {
    int n = 0;
    for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch)
        n += Mix_Playing(ch) ? 1 : 0;
    return n;
}

int SdlAudioOutput::Start(const void* player, Mix_Chunk* chunk, int loops, float volume,
                          float scale, bool oneShot) {
    // The volume goes on the channel before the sound does: the mixer thread may mix the
    // very next moment, and must not mix it at the volume the channel had before.
    int ch = Mix_GroupAvailable(-1);
    // The upper bound keeps the index inside `channels_`.
    if (ch < 0 || ch >= static_cast<int>(channels_.size()))
        return -1;  // every channel busy: the sound is dropped
    Mix_Volume(ch, MixVolume(volume * scale));
    // Plays on the channel picked above, not on any free one, because the volume was set on that
    // one.
    if (Mix_PlayChannel(ch, chunk, loops) != ch)
        return -1;
    ++playStarts_;
    // Replaces the note of whichever sound used this channel before. `scale` is kept so SetVolume
    // can apply it again later.
    channels_[static_cast<std::size_t>(ch)] = {player, chunk, scale, oneShot};
    return ch;
}

// Ends the player's clip or music but leaves its one-shots sounding.
void SdlAudioOutput::StopMain(const void* player) {
    for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch) {
        ChannelUse& use = channels_[static_cast<std::size_t>(ch)];
        if (use.player == player && !use.oneShot) {
            if (Live(ch))
                Mix_HaltChannel(ch);
            // Cleared even when the sound had already ended; only a live one is halted, so another
            // player's sound is not cut off.
            use = {};
        }
    }
    if (musicPlayer_ == player) {
        Mix_HaltMusic();
        musicPlayer_ = nullptr;
    }
}

void SdlAudioOutput::PlayMusic(const void* player, const engine::AudioClip& clip, float volume,
                               bool loop) {
    Mix_Music* music = Music(clip.path);
    if (!music)
        return;
    // One stream: a second streamed player takes it over. Its volume is set first, for the
    // same reason as a channel's.
    Mix_VolumeMusic(MixVolume(volume));
    if (Mix_PlayMusic(music, loop ? -1 : 0) != 0) {
        core::Log::Warning("Cannot play music {0}: {1}", clip.path, Mix_GetError());
        return;
    }
    ++musicStarts_;
    // The player that had the stream before no longer matches, so its later Stop or SetVolume
    // leaves this music alone.
    musicPlayer_ = player;
}

void SdlAudioOutput::Play(const void* player, const engine::AudioClip& clip, float volume,
                          bool loop) {
    if (!open_)
        return;
    // Comes before loading, so a player whose new clip cannot be loaded falls silent instead of
    // going on with the old one.
    StopMain(player);
    if (clip.streamed) {
        PlayMusic(player, clip, volume, loop);
        return;
    }
    if (Mix_Chunk* chunk = Chunk(clip.path))
        Start(player, chunk, loop ? -1 : 0, volume, 1, false);
}

void SdlAudioOutput::PlayOneShot(const void* player, const engine::AudioClip& clip, float volume,
                                 float scale) {
    if (!open_)
        return;
    // Nothing is stopped first, so one player's one-shots overlap each other and its main clip.
    if (Mix_Chunk* chunk = Chunk(clip.path))
        Start(player, chunk, 0, volume, scale, true);
}

// A null player is refused because unused notes hold null and would match it.
void SdlAudioOutput::Stop(const void* player) {
    if (!open_ || !player)
        return;
    StopMain(player);
    // StopMain has cleared the main clip's note, so what still matches here are the player's
    // one-shots.
    for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch) {
        ChannelUse& use = channels_[static_cast<std::size_t>(ch)];
        if (use.player == player) {
            if (Live(ch))
                Mix_HaltChannel(ch);
            use = {};
        }
    }
}

void SdlAudioOutput::SetVolume(const void* player, float volume) {
    if (!open_ || !player)
        return;
    for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch) {
        const ChannelUse& use = channels_[static_cast<std::size_t>(ch)];
        if (use.player == player && Live(ch))
            Mix_Volume(ch, MixVolume(volume * use.scale));
    }
    if (musicPlayer_ == player)
        Mix_VolumeMusic(MixVolume(volume));
}

}  // namespace backend
