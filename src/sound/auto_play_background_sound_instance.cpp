/*
 * Passes play and stop requests to the player in the slot, and ignores them while the slot is
 * empty.
 */
#include "sound/auto_play_background_sound_instance.h"

#include "sound/auto_play_background_sound.h"

namespace Packs {

void AutoPlayBackgroundSoundInstance::Play() {
    if (AutoPlayBackgroundSound* live = Instance.Get())
        live->PlayMusic();
}

void AutoPlayBackgroundSoundInstance::Stop() {
    if (AutoPlayBackgroundSound* live = Instance.Get())
        live->StopMusic();
}

}  // namespace Packs
