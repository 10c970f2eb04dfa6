#pragma once
// Plays every effect on one player as overlapping one-shots, and every looping sound on a
// player of its own, one per clip, kept for reuse. All loop players share one volume.
#include <map>

#include "engine/audio.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "sound/i_sound_manager.h"

namespace Packs {

class AbstractSoundManager : public engine::Component, public ISoundManager {
  public:
    // Configuration: made on the manager's entity / the manager's own entity when unset.
    engine::Ref<engine::AudioSource> _effectSource;
    engine::Ref<engine::Entity> _loopStore;

    std::map<engine::AudioClip*, engine::Ref<engine::AudioSource>> LoopDict;

    void PlayEffect(engine::AudioClip* clip) override;
    engine::AudioSource* PlayLoop(engine::AudioClip* clip) override;
    void StopLoop(engine::AudioSource* source) override;
    void StopLoop(engine::AudioClip* clip) override;

    float SoundVolume() const;
    void SetSoundVolume(float volume);
    float MusicVolume() const { return _musicVolume; }
    // Every loop player follows at once.
    void SetMusicVolume(float volume);
    bool initialized() const { return _initialized; }

  protected:
    void Awake() override { Init(); }
    void OnDestroy() override { UnInit(); }
    virtual void UnInit() {}
    virtual void Init();
    engine::AudioSource* GetLoopingSource(engine::AudioClip* clip) const;

  private:
    bool _initialized = false;
    float _musicVolume = 0;
};

}  // namespace Packs
