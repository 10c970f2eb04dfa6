/*
 * Forwards effects and notes the time per clip, so different clips don't hold each other back.
 */
#include "sound/sound_play_effect_anti_immediately.h"

namespace Packs {

void SoundPlayEffectAntiImmediately::PlayEffect(engine::AudioClip* clip) {
    auto found = _data.find(clip);
    const double last = found == _data.end() ? 0.0 : found->second;
    const double now = world().time.realtimeSinceStartup;
    if (now - last < deltaTime)
        return;
    if (soundManagerEvent)
        soundManagerEvent->PlayEffect(clip);
    // Refused requests don't move this time: with a gap of 0.1, requests at 1.00, 1.06 and 1.12
    // play at 1.00 and 1.12.
    _data[clip] = now;
}

}  // namespace Packs
