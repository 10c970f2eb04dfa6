/*
 * Loads the clips, creates the shared sound assets and connects them to game events. Create makes
 * the assets and the button click; Wire then builds the scene's sound manager, music player and
 * SoundCues from them. At its start SoundCues subscribes to the level flow, the popups and the
 * current board, and it repeats the board part for each new map. Events reach the sound channel
 * through Cue objects, which look up their clip when made and are copied into the listeners.
 */
#include "sound/install.h"

#include "board/bottom_tray_view.h"
#include "board/icon_cell_view.h"
#include "board/map_shuffle_helper.h"
#include "board/map_view.h"
#include "core/json_read.h"
#include "core/log.h"
#include "engine/entity.h"
#include "flow/install.h"
#include "flow/level_generator.h"
#include "platform/file_io.h"
#include "screens/install.h"
#include "sound/auto_play_background_sound.h"
#include "sound/sound_manager.h"

namespace Packs {

namespace {

// Plays an effect through the channel, or through the anti-repeat guard for sounds that can
// come many at once (taps, landings).
struct Cue {
    SoundManagerEvent* channel = nullptr;
    SoundPlayEffectAntiImmediately* guard = nullptr;
    engine::AudioClip* clip = nullptr;

    // Without a clip the cue is silent, so an effect absent from the list needs no check by the
    // caller. A guard takes precedence over the channel.
    void operator()() const {
        if (!clip)
            return;
        if (guard)
            guard->PlayEffect(clip);
        else if (channel)
            channel->PlayEffect(clip);
    }
};

// What the game does, heard and felt: the level flow's wins and losses, each board's tiles,
// tray and helps, and every popup opening; every button clicks through the press feedback
// all buttons share. It hooks what exists when the scene starts and
// each board the level flow makes afterwards; the hooks die with what they hook.
class SoundCues : public engine::Component {
  public:
    // Set by Wire after the component is added. Start uses sound and levelGenerator without
    // testing them, so both must be in place by then; popupEvent may stay null.
    const SoundAssets* sound = nullptr;
    GameComponents::LevelGeneratorInstance* levelGenerator = nullptr;
    PopupEvent* popupEvent = nullptr;

  protected:
    void Start() override {
        if (GameComponents::LevelGenerator* generator = levelGenerator->Instance()) {
            VibrateManager* vibrate = sound->vibrate;
            // The lambdas copy the cues and the vibrate pointer, so they do not depend on this
            // component when they run.
            Cue win = Plain("win"), loss = Plain("loss");
            generator->onWin.AddListener([win, vibrate](int) {
                win();
                vibrate->VibrateLevel200();
            });
            generator->onLose.AddListener([loss, vibrate](int) {
                loss();
                vibrate->VibrateLevel300();
            });
            generator->OnMapGenerated().Subscribe(this, &SoundCues::GeneratorOnOnMapGenerated);
            // The first board may have been made before this start.
            GeneratorOnOnMapGenerated();
        }
        // Covers the popups registered at this moment; one registered later gets no opening sound
        // from here.
        if (PopupManager* manager = popupEvent ? popupEvent->popupManager() : nullptr) {
            Cue opened = Plain("popup");
            for (Popup* popup : manager->registered())
                popup->EventOnOpen.Subscribe(this, [opened] { opened(); });
        }
        // An empty music slot ignores this call, so the music player must have entered the slot
        // before.
        sound->music->Play();
    }

    // A shuffle, whoever asked for it (a help button, an ad's reward, a continue), is heard
    // as it starts: the board runs it as a task of its shuffle helper.
    void Update() override {
        GameComponents::MapView* map = _wired.Get();
        bool shuffling =
            map && map->mapShuffleHelper && map->mapShuffleHelper->RunningTaskCount() > 0;
        // Sounds only on the change from idle to running: a shuffle lasting 40 frames is heard
        // once, and the next one needs an idle frame in between.
        if (shuffling && !_shuffling)
            Plain("shuffle")();
        _shuffling = shuffling;
    }

  private:
    Cue Plain(const char* name) const {
        return {sound->soundManagerEvent, nullptr, sound->Effect(name)};
    }
    Cue Guarded(const char* name) const {
        return {sound->soundManagerEvent, sound->antiRepeat, sound->Effect(name)};
    }

    void GeneratorOnOnMapGenerated() {
        GameComponents::LevelGenerator* generator = levelGenerator->Instance();
        GameComponents::MapView* map = generator ? generator->CurrentMap() : nullptr;
        // Start calls this directly and the event calls it as well. Hooking the same map twice
        // would play each of its sounds twice.
        if (!map || _wired == map)
            return;
        _wired = map;
        VibrateManager* vibrate = sound->vibrate;
        map->onUndoDone.AddListener(Plain("undo"));
        if (GameComponents::BottomTrayView* tray = map->GetBottomTrayView()) {
            tray->eventOnCellAdded.AddListener(Guarded("tap"));
            Cue triple = Plain("triple");
            tray->eventOnStartDestroy.AddListener([triple, vibrate] {
                triple();
                vibrate->VibrateLevel100();
            });
            tray->OnMoveDone().Subscribe(tray, Guarded("land"));
        }
        Cue wrong = Guarded("wrong");
        for (GameComponents::IIconCellView* cell : map->FindAllIconCellView(true)) {
            auto* tile = dynamic_cast<GameComponents::IconCellView*>(cell);
            if (!tile || !tile->cellAnim)
                continue;
            // The handler receives the trigger's name and lets the others pass in silence.
            tile->cellAnim->OnTrigger.Subscribe(tile, [wrong, vibrate](const std::string& trigger) {
                if (trigger == "WrongClick") {
                    wrong();
                    vibrate->VibrateLevel50();
                }
            });
        }
    }

    engine::Ref<GameComponents::MapView> _wired;
    bool _shuffling = false;
};

}  // namespace

void SoundConfig::Read(const nlohmann::json& section) {
    using core::json_read::Read;
    Read(section, "antiRepeatSeconds", antiRepeatSeconds);
    Read(section, "musicLoops", musicLoops);
}

engine::AudioClip* SoundAssets::Effect(const std::string& name) const {
    auto found = effects.find(name);
    return found == effects.end() ? nullptr : found->second;
}

// On failure it returns before touching assets, so effects and tracks stay as they were.
void LoadSoundClips(engine::World& world, const std::string& listFile, SoundAssets& assets) {
    std::string error;
    std::optional<std::string> text = platform::ReadFileBytes(listFile, &error);
    if (!text) {
        core::Log::Warning("No sounds: cannot read {0}: {1}", listFile, error);
        return;
    }
    core::json_read::Json list = core::json_read::Parse(*text);
    if (list.is_discarded() || !list.is_object()) {
        core::Log::Warning("No sounds: {0} is not a sound list", listFile);
        return;
    }
    const std::string folder = std::filesystem::path(listFile).parent_path().string();
    auto clip = [&](const std::string& name, const core::json_read::Json& entry, bool streamed) {
        // A plain name such as "tap.ogg" passes; "sub/tap.ogg", "../tap.ogg" and ".tap" give null.
        // The cast on that null lets the lambda's two returns agree on one type.
        std::string file = core::json_read::Text(entry, "file");
        // Names come from the list: they stay inside the sounds folder.
        if (file.empty() || file.find('/') != std::string::npos || file[0] == '.')
            return static_cast<engine::AudioClip*>(nullptr);
        auto* c = world.CreateAsset<engine::AudioClip>(name);
        c->path = folder + "/" + file;
        core::json_read::Read(entry, "seconds", c->length);
        c->streamed = streamed;
        return c;
    };
    const auto& effects = core::json_read::Section(list, "effects");
    // A refused entry adds no key, so Effect later answers null for its name.
    for (auto it = effects.begin(); it != effects.end(); ++it)
        if (engine::AudioClip* c = clip(it.key(), it.value(), false))
            assets.effects[it.key()] = c;
    // Tracks are optional and take their file name as asset name, as they have no key of their
    // own.
    if (list.contains("tracks") && list["tracks"].is_array())
        for (const auto& entry : list["tracks"])
            if (engine::AudioClip* c = clip(core::json_read::Text(entry, "file"), entry, true))
                assets.tracks.push_back(c);
}

// Uses the screens' assets, including ui and its clickSound, so the screens installer must have
// created them first. The clips are loaded before the click cue is built, because the cue looks up
// "button" at once.
void SoundInstaller::Create(engine::Installation& installation) {
    config.Read(installation.Section("sound"));
    engine::World& world = installation.world();
    const auto& screens = installation.Get<ScreensInstaller>().assets;
    LoadSoundClips(world, installation.paths().SoundList(), assets);
    assets.soundManagerEvent = world.CreateAsset<SoundManagerEvent>("SoundManagerEvent");
    assets.antiRepeat = world.CreateAsset<SoundPlayEffectAntiImmediately>("SoundAntiRepeat");
    assets.antiRepeat->deltaTime = config.antiRepeatSeconds;
    // The guard gets the channel as well, since a guarded cue calls the guard alone.
    assets.antiRepeat->soundManagerEvent = assets.soundManagerEvent;
    assets.music =
        world.CreateAsset<AutoPlayBackgroundSoundInstance>("AutoPlayBackgroundSoundInstance");
    assets.vibrate = world.CreateAsset<VibrateManager>("VibrateManager");
    assets.vibrate->vibrateOn = screens.vibrationOn;
    // Every button of the game presses with the same sound.
    Cue click{assets.soundManagerEvent, nullptr, assets.Effect("button")};
    screens.ui->clickSound->playSoundEvent.AddListener(click);
}

void SoundInstaller::Wire(engine::Installation& installation, const engine::SceneSlots& slots) {
    engine::World& world = installation.world();
    const auto& screens = installation.Get<ScreensInstaller>().assets;

    engine::Entity* managerEntity = world.CreateEntity("SoundManager", slots.root);
    auto* manager = managerEntity->AddComponent<SoundManager>();
    manager->soundManagerEvent = assets.soundManagerEvent;
    manager->soundOnSwitch = screens.soundOn;
    manager->musicOnSwitch = screens.musicOn;

    engine::Entity* musicEntity = world.CreateEntity("BackgroundMusic", slots.root);
    auto* player = musicEntity->AddComponent<engine::AudioSource>();
    // A looping track does not end by itself, so the playlist draws no successor until the player
    // is stopped.
    player->loop = config.musicLoops;
    auto* music = musicEntity->AddComponent<AutoPlayBackgroundSound>();
    music->clips = assets.tracks;
    music->audioSource = player;
    music->instanceObject = assets.music;
    music->musicOnSwitch = screens.musicOn;

    auto* cues = world.CreateEntity("SoundCues", slots.root)->AddComponent<SoundCues>();
    // Points into this installer, whose assets must therefore outlive the cues and stay at the
    // same address.
    cues->sound = &assets;
    cues->levelGenerator = installation.Get<GameComponents::FlowInstaller>().assets.levelGenerator;
    cues->popupEvent = screens.popupEvent;
}

}  // namespace Packs
