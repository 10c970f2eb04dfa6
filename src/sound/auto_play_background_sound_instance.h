#pragma once
// The slot of the live background-music player. It holds the player weakly: once the
// player is destroyed the slot reads as empty.
#include "engine/object.h"
#include "engine/world.h"

namespace Packs {

class AutoPlayBackgroundSound;

class AutoPlayBackgroundSoundInstance : public engine::Asset {
  public:
    engine::Ref<AutoPlayBackgroundSound> Instance;

    void Play();
    void Stop();
};

}  // namespace Packs
