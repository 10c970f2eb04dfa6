#pragma once
// Sound and haptics: the sound manager and its channel, the background music and its slot,
// the vibration manager, the clips listed in the sounds folder, and the cues that tie them
// to what happens in the game (buttons, tiles, the tray, helps, wins, losses, popups).
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/installer.h"
#include "sound/auto_play_background_sound_instance.h"
#include "sound/sound_manager_event.h"
#include "sound/sound_play_effect_anti_immediately.h"
#include "sound/vibrate_manager.h"

namespace Packs {

struct SoundConfig {
    // Taps and landings closer together than this play once.
    float antiRepeatSeconds = 0.05f;
    // Off: each track that ends is followed by another one drawn at random.
    bool musicLoops = false;

    void Read(const nlohmann::json& section);
};

struct SoundAssets {
    SoundManagerEvent* soundManagerEvent = nullptr;
    SoundPlayEffectAntiImmediately* antiRepeat = nullptr;
    AutoPlayBackgroundSoundInstance* music = nullptr;
    VibrateManager* vibrate = nullptr;
    // By name: button, tap, wrong, land, triple, shuffle, undo, win, loss, popup.
    std::map<std::string, engine::AudioClip*> effects;
    std::vector<engine::AudioClip*> tracks;

    // The effect of that name, or null when the sounds folder has none.
    engine::AudioClip* Effect(const std::string& name) const;
};

// The clips listed in `listFile` (sounds.json): effects held in memory, tracks streamed.
// A missing or malformed list is logged and gives none.
void LoadSoundClips(engine::World& world, const std::string& listFile, SoundAssets& assets);

class SoundInstaller : public engine::Installer {
  public:
    SoundConfig config;
    SoundAssets assets;

    void Create(engine::Installation& installation) override;
    void Wire(engine::Installation& installation, const engine::SceneSlots& slots) override;
};

}  // namespace Packs
