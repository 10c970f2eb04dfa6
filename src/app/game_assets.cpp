/*
 * Creates the long-lived objects that the game scene is later wired to and returns them as plain
 * pointers in one struct. The storages come first because the saved values take them as their
 * source, then the board's decoration hooks are stacked, and only then is the board loaded and its
 * template built, since both calls receive the finished config. The caller's config is changed on
 * the way: the hooks set here stay in it after the return.
 */
#include "app/game_assets.h"

#include "app/anim/popup_animation.h"
#include "app/anim/trigger_animation.h"
#include "app/ui/ui_kit.h"
#include "board/bottom_tray_view.h"
#include "board/cell_in_tray.h"
#include "board/icon_cell_view.h"
#include "board/map_camera_view.h"
#include "board/map_view.h"
#include "board/tutorial_view.h"
#include "engine/camera.h"
#include "engine/entity.h"
#include "engine/render.h"
#include "icons/avatar_atlas.h"

namespace app {

namespace {

// Makes a saved value and points its source at the storage it belongs to. Callers pass the same
// storage twice, and it is the `owner` argument, taken as a plain engine object, that ends up in
// the value.
template <class T>
T* Value(engine::World& world, Packs::IDataStorage* storage, engine::Object* owner,
         const std::string& name) {
    T* v = world.CreateAsset<T>(name);
    v->sourceData.SetValue(owner);
    (void)storage;
    return v;
}

// The animator and renderer must already be on the tile, because they are looked up here and not
// added. Board tiles and tray cells both go through this hook.
void AnimateTile(engine::Entity* tile) {
    auto* anim = tile->AddComponent<TriggerAnimation>();
    anim->animator = tile->GetComponent<engine::Animator>();
    anim->renderer = tile->GetComponent<engine::Renderer>();
    anim->clips = TriggerAnimation::TileClips();
}

// The tray's look: a dark rounded strip with a lighter place for each slot, drawn in
// the world just behind the tray tiles.
void DecorateBoard(engine::Entity* root, const GameComponents::BoardConfig& config) {
    engine::World& world = root->world();
    if (auto* cam = root->GetComponentInChildren<engine::Camera>(true))
        cam->backgroundColor = palette::kBackground;
    engine::Entity* tray = root->FindChild("BottomTray");
    if (!tray)
        return;
    engine::Entity* strip = world.CreateEntity("TrayBackground", tray);
    // A larger z lies further back: the strip at 0.5 stays behind the slots at 0.4.
    strip->transform().localPosition = {0, 0, 0.5f};
    auto* back = strip->AddComponent<engine::SpriteRenderer>();
    back->color = {0.06f, 0.17f, 0.21f, 1};
    // The extra 0.3 leaves 0.15 at either end beyond the slots' own share. Seven slots at a
    // spacing of 1 give a strip 7.3 wide.
    back->size = {config.slotSpacing * static_cast<float>(config.slotCount) + 0.3f, 1.35f};
    for (int i = 0; i < config.slotCount; ++i) {
        engine::Entity* slot = world.CreateEntity("SlotBackground", tray);
        // Centres the row on the tray: seven slots at a spacing of 1 run from -3 to 3. The
        // division is done in floats so that an even count works too, four slots starting at -1.5.
        float x = (static_cast<float>(i) - static_cast<float>(config.slotCount - 1) / 2) *
                  config.slotSpacing;
        slot->transform().localPosition = {x, 0, 0.4f};
        auto* look = slot->AddComponent<engine::SpriteRenderer>();
        look->color = {0.11f, 0.27f, 0.32f, 1};
        look->size = {0.98f, 1.06f};
    }
}

// The tutorial's pointer: a bright ring that pulses just in front of the tile to tap.
// The tutorial's pointing hand, its fingertip on the tile to tap, pulsing gently.
void AddHandLook(engine::Entity* hand, engine::Sprite* picture) {
    engine::World& world = hand->world();
    engine::Entity* look = world.CreateEntity("HandLook", hand);
    // Half of the 0.85 size is 0.425, so moving the picture down by 0.42 brings its top edge
    // almost level with the hand's origin. The negative z brings it in front of the board.
    look->transform().localPosition = {0.12f, -0.42f, -2};
    auto* sprite = look->AddComponent<engine::SpriteRenderer>();
    sprite->sprite = picture;
    sprite->size = {0.85f, 0.85f};
    sprite->sortingOrder = 10;
    auto* pulse = look->AddComponent<Pulse>();
    pulse->renderer = sprite;
    pulse->amount = 0.1f;
}

// Only the path and the size are recorded here. The texture size and the sprite's rect both assume
// a picture of 128 by 128, so they have to change together.
engine::Sprite* LoadHand(engine::World& world, const std::string& assetsDir) {
    auto* texture = world.CreateAsset<engine::Texture>("HandTexture");
    texture->path = assetsDir + "/ui/hand.png";
    texture->width = texture->height = 128;
    auto* sprite = world.CreateAsset<engine::Sprite>("Hand");
    sprite->texture = texture;
    sprite->rect = {0, 0, 128, 128};
    return sprite;
}

}  // namespace

GameAssets CreateGameAssets(engine::World& world, GameConfig& config, const std::string& assetsDir,
                            const std::string& serverUrl) {
    GameAssets a;
    a.progress = world.CreateAsset<Packs::BinaryDataStorage>("Progress");
    a.progress->fileName = config.progressFile;
    a.settings = world.CreateAsset<Packs::JsonDataStorage>("Settings");
    a.settings->fileName = config.settingsFile;

    a.levelIndex = Value<Packs::SavedDataIntObject>(world, a.progress, a.progress, "LevelIndex");
    a.totalScore = Value<Packs::SavedDataIntObject>(world, a.progress, a.progress, "TotalScore");
    a.currentScore =
        Value<Packs::SavedDataIntObject>(world, a.progress, a.progress, "CurrentScore");
    // The scene writes the map's base gold over this whenever a map is generated, so the default
    // can matter only before that.
    a.currentScore->defaultValue = 20;
    a.revived = Value<Packs::SavedDataBoolObject>(world, a.progress, a.progress, "Revived");
    a.soundOn = Value<Packs::SavedDataBoolObject>(world, a.settings, a.settings, "SoundOn");
    a.musicOn = Value<Packs::SavedDataBoolObject>(world, a.settings, a.settings, "MusicOn");
    a.vibrationOn = Value<Packs::SavedDataBoolObject>(world, a.settings, a.settings, "VibrationOn");
    // Gives all three switches a default of on.
    for (auto* s : {a.soundOn, a.musicOn, a.vibrationOn})
        s->defaultValue = true;

    a.popupEvent = world.CreateAsset<Packs::PopupEvent>("PopupEvent");
    a.levelGenerator =
        world.CreateAsset<GameComponents::LevelGeneratorInstance>("LevelGeneratorInstance");

    config.board.decorateTile = AnimateTile;
    config.board.decorateTrayCell = AnimateTile;
    // Copied before decorateBoard is set, so the hook below owns its values and does not refer
    // back to the caller's config.
    GameComponents::BoardConfig boardConfig = config.board;
    config.board.decorateBoard = [boardConfig](engine::Entity* root) {
        DecorateBoard(root, boardConfig);
    };
    // The first two maps guide a new player's hand.
    GameComponents::AddTutorialToBoard(config.board, 1);
    // Keeps the hook as it stands after the tutorial was added. The wrapper below must run it
    // first, because it then searches the board for the "Tutorial" entity; a board without one
    // simply gets no hand.
    auto withTutorial = config.board.decorateBoard;
    // Loaded once outside the hook, so every board shares one sprite and does not create new
    // assets each time it is decorated.
    engine::Sprite* handPicture = LoadHand(world, assetsDir);
    config.board.decorateBoard = [withTutorial, handPicture](engine::Entity* root) {
        withTutorial(root);
        if (auto* tutorial = root->FindChild("Tutorial"))
            if (auto* hand = tutorial->FindChild("HandTutorial"))
                AddHandLook(hand, handPicture);
    };
    a.board = GameComponents::LoadBoardAssets(world, assetsDir + "/levels/levels.json",
                                              assetsDir + "/maps", assetsDir + "/icons/icons.json",
                                              a.revived, config.board);
    // If the template hangs under a parent, it is the parent that is kept across scene loads.
    engine::Entity* templ = GameComponents::BuildBoardTemplate(world, config.board, a.board);
    // Templates are assets: they outlive every scene.
    world.DontDestroyOnLoad(templ->parent() ? templ->parent() : templ);
    a.mapStore = world.CreateAsset<GameComponents::MapStore>("MapStore");
    a.mapStore->maps.push_back(templ->GetComponent<GameComponents::MapView>());

    // The paths below bring their own leading slash, so the base address should not end in one.
    const std::string url = serverUrl.empty() ? config.serverUrl : serverUrl;
    a.leaderboard = world.CreateAsset<Packs::LeaderboardManager>("LeaderboardManager");
    a.leaderboard->urlLogin = url + "/login";
    a.leaderboard->urlUpdateUser = url + "/update";
    a.leaderboard->urlGetTop = url + "/top";
    a.leaderboard->appName = config.appName;
    // The cast drops the fraction: 2.9 seconds becomes 2, and anything under one second becomes 0.
    a.leaderboard->timeOut = static_cast<int>(config.requestTimeoutSeconds);
    a.topScore = world.CreateAsset<Packs::TopScoreDataObject>("TopScoreAllTime");
    a.topScore->leaderboardManager = a.leaderboard;
    a.topScore->timeSpanType = Packs::TimeSpanType::All;
    a.topScore->recordFetchCount = 50;
    a.location = world.CreateAsset<Packs::LocationFinder>("LocationFinder");
    // A configured country address is used whole, with nothing appended; only the fallback is
    // built from the server's address.
    a.location->urlGet = config.countryUrl.empty() ? url + "/json" : config.countryUrl;
    a.location->timeOut = static_cast<int>(config.requestTimeoutSeconds);
    a.avatars = world.CreateAsset<Packs::AvatarGetter>("AvatarGetter");
    a.avatars->iconStore = Packs::LoadAvatarIconStore(world, assetsDir + "/avatars");
    a.avatars->leaderboardManager = a.leaderboard;
    return a;
}

}  // namespace app
