#include "backend/web/web_audio_output.h"

#include <algorithm>

#include "backend/web/page_calls.h"

namespace backend {

bool WebAudioOutput::available() const {
    return tt_audio_available() != 0;
}

int WebAudioOutput::ChannelId(const void* channel) {
    auto [it, added] = channels_.try_emplace(channel, static_cast<int>(channels_.size()) + 1);
    return it->second;
}

void WebAudioOutput::Play(const engine::AudioClip& clip, float volume, bool loop,
                          const void* channel) {
    if (clip.path.empty())
        return;
    tt_audio_play(clip.path.c_str(), std::clamp(volume, 0.0f, 1.0f), loop ? 1 : 0,
                  ChannelId(channel));
}

void WebAudioOutput::Stop(const void* channel) {
    auto found = channels_.find(channel);
    if (found != channels_.end())
        tt_audio_stop(found->second);
}

void WebAudioOutput::SetVolume(const void* channel, float volume) {
    auto found = channels_.find(channel);
    if (found != channels_.end())
        tt_audio_volume(found->second, std::clamp(volume, 0.0f, 1.0f));
}

}  // namespace backend
