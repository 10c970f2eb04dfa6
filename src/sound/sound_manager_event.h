#pragma once
// The channel through which anything reaches the live sound manager. It holds the manager
// weakly: once the manager is destroyed the channel reads as unset and does nothing.
#include <memory>

#include "engine/world.h"
#include "sound/i_sound_manager.h"

namespace Packs {

class SoundManagerEvent : public engine::Asset, public ISoundManager {
  public:
    ISoundManager* SoundManager() const;
    void SetSoundManager(ISoundManager* manager);

    void PlayEffect(engine::AudioClip* clip) override;
    engine::AudioSource* PlayLoop(engine::AudioClip* clip) override;
    // PlayLoop without a result, for bound events.
    void PlayALoop(engine::AudioClip* clip) { PlayLoop(clip); }
    void StopLoop(engine::AudioSource* source) override;
    void StopLoop(engine::AudioClip* clip) override;

  private:
    ISoundManager* _manager = nullptr;
    std::shared_ptr<bool> _alive;  // the manager's liveness when it is an engine object
};

}  // namespace Packs
