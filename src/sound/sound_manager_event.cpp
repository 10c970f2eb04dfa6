/*
 * Forwards sound requests to the registered manager, asking SoundManager() anew on each call, so a
 * caller may keep the channel longer than the manager lives.
 */
#include "sound/sound_manager_event.h"

#include "engine/object.h"

namespace Packs {

ISoundManager* SoundManagerEvent::SoundManager() const {
    if (_alive && !*_alive)
        return nullptr;
    return _manager;
}

void SoundManagerEvent::SetSoundManager(ISoundManager* manager) {
    _manager = manager;
    // Cleared first, so a null manager, or one that is no engine object, doesn't inherit its
    // predecessor's flag and read as destroyed.
    _alive.reset();
    if (auto* object = dynamic_cast<engine::Object*>(manager))
        _alive = object->AliveFlag();
}

void SoundManagerEvent::PlayEffect(engine::AudioClip* clip) {
    if (ISoundManager* m = SoundManager())
        m->PlayEffect(clip);
}

engine::AudioSource* SoundManagerEvent::PlayLoop(engine::AudioClip* clip) {
    ISoundManager* m = SoundManager();
    return m ? m->PlayLoop(clip) : nullptr;
}

void SoundManagerEvent::StopLoop(engine::AudioSource* source) {
    if (ISoundManager* m = SoundManager())
        m->StopLoop(source);
}

void SoundManagerEvent::StopLoop(engine::AudioClip* clip) {
    if (ISoundManager* m = SoundManager())
        m->StopLoop(clip);
}

}  // namespace Packs
