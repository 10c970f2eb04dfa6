#pragma once
// The game's sound manager: registers itself in its channel and applies the player's two
// switches as volumes the moment they change, to the effect player (sound) and to every
// loop player (music).
#include "saved_data/saved_data_object.h"
#include "sound/abstract_sound_manager.h"
#include "sound/sound_manager_event.h"

namespace Packs {

class SoundManager : public AbstractSoundManager {
  public:
    SoundManagerEvent* soundManagerEvent = nullptr;
    SavedDataBoolObject* soundOnSwitch = nullptr;
    SavedDataBoolObject* musicOnSwitch = nullptr;

  protected:
    void Init() override;
    void UnInit() override;

  private:
    void SoundOnSwitchOnOnDataChanged(bool on);
    void MusicOnSwitchOnOnDataChanged(bool on);
};

}  // namespace Packs
