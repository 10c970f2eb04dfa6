#pragma once

#include "engine/audio.h"

namespace Packs {

class ISoundManager {
  public:
    virtual ~ISoundManager() = default;
    virtual void PlayEffect(engine::AudioClip* clip) = 0;
    // The clip's loop player, started; null when there is none to be had.
    virtual engine::AudioSource* PlayLoop(engine::AudioClip* clip) = 0;
    virtual void StopLoop(engine::AudioSource* source) = 0;
    virtual void StopLoop(engine::AudioClip* clip) = 0;
};

}  // namespace Packs
