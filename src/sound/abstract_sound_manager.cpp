/*
 * Creates audio players when first needed and finds them again by clip. Init supplies the effect
 * player and the entity for loop players; PlayLoop adds a player there for a clip that has none
 * and records it in LoopDict. Stopping and volume changes work through those records.
 */
#include "sound/abstract_sound_manager.h"

namespace Packs {

void AbstractSoundManager::Init() {
    // Runs once, whether Awake or an early PlayEffect gets here first.
    if (_initialized)
        return;
    if (!_effectSource)
        _effectSource = entity()->AddComponent<engine::AudioSource>();
    if (!_loopStore)
        _loopStore = entity();
    _initialized = true;
}

void AbstractSoundManager::PlayEffect(engine::AudioClip* clip) {
    if (!_initialized)
        Init();
    if (engine::AudioSource* source = _effectSource.Get())
        source->PlayOneShot(clip);
}

engine::AudioSource* AbstractSoundManager::PlayLoop(engine::AudioClip* clip) {
    if (engine::AudioSource* existing = GetLoopingSource(clip)) {
        existing->Play();
        return existing;
    }
    // Unset before set-up, or gone with its entity: no place for a player.
    engine::Entity* store = _loopStore.Get();
    if (!store)
        return nullptr;
    auto* source = store->AddComponent<engine::AudioSource>();
    source->loop = true;
    // A new player takes the volume last set, which is 0 until SetMusicVolume is called.
    source->volume = _musicVolume;
    source->playOnAwake = false;
    source->clip = clip;
    source->Play();
    // Also replaces the record of a player that has been destroyed, since GetLoopingSource reports
    // such a one as null.
    LoopDict[clip] = source;
    return source;
}

// The player stays in LoopDict, so the next PlayLoop of its clip restarts it.
void AbstractSoundManager::StopLoop(engine::AudioSource* source) {
    if (source)
        source->Stop();
}

void AbstractSoundManager::StopLoop(engine::AudioClip* clip) {
    if (engine::AudioSource* source = GetLoopingSource(clip))
        source->Stop();
}

engine::AudioSource* AbstractSoundManager::GetLoopingSource(engine::AudioClip* clip) const {
    auto found = LoopDict.find(clip);
    return found == LoopDict.end() ? nullptr : found->second.Get();
}

float AbstractSoundManager::SoundVolume() const {
    engine::AudioSource* source = _effectSource.Get();
    return source ? source->volume : 0.0f;
}

void AbstractSoundManager::SetSoundVolume(float volume) {
    if (engine::AudioSource* source = _effectSource.Get())
        source->SetVolume(volume);
}

void AbstractSoundManager::SetMusicVolume(float volume) {
    _musicVolume = volume;
    for (auto& [clip, source] : LoopDict)
        if (engine::AudioSource* s = source.Get())
            s->SetVolume(volume);
}

}  // namespace Packs
