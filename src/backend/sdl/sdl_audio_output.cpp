#include "backend/sdl/sdl_audio_output.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "core/log.h"

namespace backend {

namespace {
constexpr int kChannels = 32;
// Looking for a card that is not there makes the sound library print a screenful to the
// console; a sound server or a sound device must be there before we ask for audio.
bool AudioDeviceLikely() {
    namespace fs = std::filesystem;
    if (const char* chosen = std::getenv("SDL_AUDIODRIVER"); chosen && *chosen)
        return true;
    if (const char* server = std::getenv("PULSE_SERVER"); server && *server)
        return true;
    std::error_code ec;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        if (fs::exists(fs::path(runtime) / "pulse" / "native", ec) ||
            fs::exists(fs::path(runtime) / "pipewire-0", ec))
            return true;
    }
    for (fs::directory_iterator it("/dev/snd", ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind("pcm", 0) == 0)
            return true;
    return false;
}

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
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        core::Log::Warning("No audio: {0}", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kChannels);
    open_ = true;
}

SdlAudioOutput::~SdlAudioOutput() {
    if (!open_)
        return;
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks_)
        if (chunk)
            Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioOutput::Chunk(const std::string& path) {
    auto found = chunks_.find(path);
    if (found != chunks_.end())
        return found->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk)
        core::Log::Warning("Cannot load sound {0}: {1}", path, Mix_GetError());
    chunks_[path] = chunk;
    return chunk;
}

int SdlAudioOutput::ChannelOf(const void* channel) const {
    auto found = playing_.find(channel);
    if (found == playing_.end())
        return -1;
    int ch = found->second.mixChannel;
    // The mixer reuses finished channels for other sounds; only stop our own.
    if (Mix_Playing(ch) && Mix_GetChunk(ch) == found->second.chunk)
        return ch;
    return -1;
}

void SdlAudioOutput::Play(const engine::AudioClip& clip, float volume, bool loop,
                          const void* channel) {
    if (!open_)
        return;
    Mix_Chunk* chunk = Chunk(clip.path);
    if (!chunk)
        return;
    if (channel)
        Stop(channel);
    int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0)
        return;  // every channel busy: the sound is dropped
    ++playStarts_;
    Mix_Volume(ch, MixVolume(volume));
    if (channel)
        playing_[channel] = {ch, chunk};
}

void SdlAudioOutput::Stop(const void* channel) {
    if (!open_ || !channel)
        return;
    int ch = ChannelOf(channel);
    if (ch >= 0)
        Mix_HaltChannel(ch);
    playing_.erase(channel);
}

void SdlAudioOutput::SetVolume(const void* channel, float volume) {
    if (!open_ || !channel)
        return;
    int ch = ChannelOf(channel);
    if (ch >= 0)
        Mix_Volume(ch, MixVolume(volume));
}

}  // namespace backend
