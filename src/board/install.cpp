/*
 * Turns the "board" settings section into the assets that boards are copied from. Create fills the
 * config first, because loading the content and building the template both take it. It then adds
 * the hand picture and a style, builds the template, keeps its root alive across scene loads and
 * puts its map into a new map store. Loading the content also needs a saved flag, so the
 * saved-data installer is looked up before anything is built.
 */
#include "board/install.h"

#include "board/board_look.h"
#include "board/map_view.h"
#include "core/json_read.h"
#include "engine/entity.h"
#include "saved_data/install.h"
#include "screens/install.h"

namespace GameComponents {

namespace {

// `rgba` starts unset and is used only after ReadFloats reports success; otherwise `out` keeps the
// colour it came in with.
void ReadColor(const nlohmann::json& object, const char* key, engine::Color& out) {
    float rgba[4];
    if (core::json_read::ReadFloats(object, key, rgba, 4))
        out = {rgba[0], rgba[1], rgba[2], rgba[3]};
}

}  // namespace

void ReadBoardConfig(const nlohmann::json& b, BoardConfig& c) {
    using core::json_read::Read;
    const nlohmann::json& p = core::json_read::Section(b, "padding");
    Read(p, "top", c.padding.top);
    Read(p, "right", c.padding.right);
    Read(p, "bottom", c.padding.bottom);
    Read(p, "left", c.padding.left);
    Read(b, "minWidth", c.minWidth);
    Read(b, "bottomBandTop", c.bottomBandTop);
    Read(b, "topBandBottom", c.topBandBottom);
    Read(b, "slotCount", c.slotCount);
    Read(b, "slotSpacing", c.slotSpacing);
    Read(b, "traySpace", c.traySpace);
    Read(b, "cellMaxSpeed", c.cellMaxSpeed);
    Read(b, "cellMinSpeed", c.cellMinSpeed);
    Read(b, "cellSpeedPercentByDistance", c.cellSpeedPercentByDistance);
    ReadColor(b, "colorActive", c.colorActive);
    ReadColor(b, "colorInactive", c.colorInactive);
    Read(b, "highLightBrightness", c.highLightBrightness);
    Read(b, "normalBrightness", c.normalBrightness);
    Read(b, "shuffleChangeTime", c.shuffleChangeTime);
    Read(b, "tutorialMaxMapIndex", c.tutorialMaxMapIndex);
}

namespace {

engine::Sprite* LoadHand(engine::World& world, const core::AssetPaths& paths) {
    auto* texture = world.CreateAsset<engine::Texture>("HandTexture");
    texture->path = paths.HandPicture();
    texture->width = texture->height = 128;
    auto* sprite = world.CreateAsset<engine::Sprite>("Hand");
    sprite->texture = texture;
    // The rectangle covers the whole 128 by 128 texture, so a picture of another size needs both
    // places changed.
    sprite->rect = {0, 0, 128, 128};
    return sprite;
}

}  // namespace

void BoardInstaller::Create(engine::Installation& installation) {
    ReadBoardConfig(installation.Section("board"), config);
    engine::World& world = installation.world();
    const auto& data = installation.Get<Packs::SavedDataInstaller>();
    auto* revived = data.Value<Packs::SavedDataBoolObject>(world, data.assets.progress, "Revived");
    assets.board = LoadBoardAssets(world, installation.paths(), revived, config);
    engine::Sprite* hand = LoadHand(world, installation.paths());
    // The simulator builds boards without screens; its boards are never drawn.
    const auto* screens = installation.Find<Packs::ScreensInstaller>();
    // With no screens installer there is no style to ask for, so the look is built from a default
    // one instead of going through a null pointer.
    const Packs::Style style = screens ? screens->assets.ui->style() : Packs::Style{};
    assets.templ =
        BuildBoardTemplate(world, config, assets.board, ShippedBoardLook(config, hand, style));
    // Templates are assets: they outlive every scene.
    engine::Entity* root = assets.templ.root;
    // Climbs one level at most: when the root hangs under a parent, the parent is what gets
    // marked.
    world.DontDestroyOnLoad(root->parent() ? root->parent() : root);
    assets.mapStore = world.CreateAsset<MapStore>("MapStore");
    assets.mapStore->maps.push_back(assets.templ.map);
}

}  // namespace GameComponents
