#pragma once
// Drops a repeat of the same effect that comes sooner than `deltaTime` seconds of real time
// after its last play. A clip never played counts as played at time 0, so nothing plays
// through here during the first `deltaTime` seconds after start-up.
#include <map>

#include "engine/audio.h"
#include "engine/world.h"
#include "sound/sound_manager_event.h"

namespace Packs {

class SoundPlayEffectAntiImmediately : public engine::Asset {
  public:
    float deltaTime = 0.1f;
    SoundManagerEvent* soundManagerEvent = nullptr;

    void PlayEffect(engine::AudioClip* clip);

  private:
    std::map<const engine::AudioClip*, double> _data;
};

}  // namespace Packs
