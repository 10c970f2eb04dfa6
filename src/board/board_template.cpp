/*
 * Turns level content and settings into a board template that can be copied. Files or in-memory
 * texts become readers, gaps among the shared assets are filled with defaults, and nested recipes
 * build the map, camera, generator, tray and helpers with direct references between them. Recipes
 * hold their settings by value but share the asset pointers, so the assets must outlive them.
 * Objects are assembled switched off: components, then wiring, then the look's callbacks.
 */
#include "board/board_template.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "board/bottom_tray_view.h"
#include "board/cell_generator.h"
#include "board/cell_in_tray.h"
#include "board/icon_cell_view.h"
#include "board/map_shuffle_helper.h"
#include "board/map_view.h"
#include "board/rect_touch_helper.h"
#include "board/slot_view.h"
#include "board/text_asset.h"
#include "board/tutorial_view.h"
#include "core/log.h"
#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "icons/icon_atlas.h"

namespace GameComponents {

namespace fs = std::filesystem;

// The order of `mapTexts` ties a text to its map index; the asset names run one ahead, so the text
// at index 0 is named map_1.
LevelAndMapReader* CreateReaders(engine::World& world, const std::string& levelTable,
                                 const std::vector<std::string>& mapTexts) {
    auto* levels = world.CreateAsset<LevelConfigReader>("LevelConfigReader");
    levels->sourceFile = TextAsset::FromText(world, "levels", levelTable);
    auto* maps = world.CreateAsset<MapReader>("MapReader");
    for (std::size_t i = 0; i < mapTexts.size(); ++i)
        maps->levels.push_back(
            TextAsset::FromText(world, "map_" + std::to_string(i + 1), mapTexts[i]));
    auto* reader = world.CreateAsset<LevelAndMapReader>("LevelAndMapReader");
    reader->levelConfigReader = levels;
    reader->mapReader = maps;
    return reader;
}

// Creates only what is null, so a second call on the same assets changes nothing. LoadBoardAssets
// already comes through here, so its band markers keep the edges of the configuration given at
// loading, even if the template is built with another.
void CompleteBoardAssets(engine::World& world, const BoardConfig& config, BoardAssets& assets) {
    // Keeps MapView and CellGenerator on the same maps: the first is given the combined reader,
    // the second only this one.
    if (!assets.mapReader && assets.levelAndMapReader)
        assets.mapReader = assets.levelAndMapReader->mapReader;
    if (!assets.materialCache) {
        assets.materialCache = world.CreateAsset<MaterialCache>("MaterialCache");
        auto* tileMaterial = world.CreateAsset<engine::Material>("TileTemplateMaterial");
        tileMaterial->shader = "Tile";
        assets.materialCache->template_ = tileMaterial;
    }
    if (!assets.helpInstance)
        assets.helpInstance = world.CreateAsset<MapUserHelpExtensionInstance>("MapUserHelp");
    if (!assets.topOfBot) {
        assets.topOfBot = world.CreateAsset<UiViewPortAnchorInstance>("TopOfBot");
        assets.topOfBot->viewPort = {0.5f, config.bottomBandTop};
    }
    if (!assets.botOfTop) {
        assets.botOfTop = world.CreateAsset<UiViewPortAnchorInstance>("BotOfTop");
        assets.botOfTop->viewPort = {0.5f, config.topBandBottom};
    }
}

std::vector<std::string> ListMapFiles(const std::string& mapsDir) {
    std::vector<std::string> files;
    std::error_code ec;
    // The error code forms keep a missing or unreadable folder from throwing: the loop ends, the
    // failure is logged, and the names gathered so far, perhaps none, are returned.
    for (fs::directory_iterator it(mapsDir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (it->is_regular_file(ec) && name.rfind("map_", 0) == 0 &&
            it->path().extension() == ".json")
            files.push_back(it->path().string());
    }
    if (ec)
        core::Log::Error("Cannot List Maps In: {0}", mapsDir);
    // Directory order is unspecified, and a file's place in this list becomes its map index. Names
    // compare as text, so numbers need leading zeros: map_10.json sorts before map_2.json, but
    // map_002.json before map_010.json.
    std::sort(files.begin(), files.end());
    return files;
}

BoardAssets LoadBoardAssets(engine::World& world, const core::AssetPaths& paths,
                            Packs::SavedDataBoolObject* revived, const BoardConfig& config) {
    const std::string levelsFile = paths.LevelTable();
    const std::string mapsDir = paths.MapsFolder();
    const std::string atlasFile = paths.IconAtlas();
    BoardAssets assets;
    auto* levels = world.CreateAsset<LevelConfigReader>("LevelConfigReader");
    levels->sourceFile = TextAsset::Load(world, levelsFile);
    auto* maps = world.CreateAsset<MapReader>("MapReader");
    for (const std::string& file : ListMapFiles(mapsDir))
        maps->levels.push_back(TextAsset::Load(world, file));
    assets.levelAndMapReader = world.CreateAsset<LevelAndMapReader>("LevelAndMapReader");
    assets.levelAndMapReader->levelConfigReader = levels;
    assets.levelAndMapReader->mapReader = maps;
    assets.mapReader = maps;

    TextAsset* atlas = TextAsset::Load(world, atlasFile);
    assets.iconManager = world.CreateAsset<IconManager>("IconManager");
    assets.iconManager->iconStore =
        LoadIconStoreFromAtlas(world, atlas->text, fs::path(atlasFile).parent_path().string());
    assets.revived = revived;
    CompleteBoardAssets(world, config, assets);
    return assets;
}

namespace {

std::shared_ptr<const engine::Recipe> TileRecipe(const BoardConfig& config,
                                                 const BoardAssets& assets, const BoardLook& look) {
    // Captured by value, because the recipe may run after this call and its arguments are gone.
    return std::make_shared<const engine::Recipe>(
        [config, assets, look](engine::World& world, engine::Entity* parent) {
            engine::Entity* tile = world.CreateEntity("IconCellView", parent);
            // Off before any component is added, so the view cannot wake with its material cache,
            // icons or touch area still unset. The recipe also returns the tile switched off.
            tile->SetActive(false);
            auto* mesh = tile->AddComponent<engine::MeshRenderer>();
            mesh->SetSize({MapView::IconSize, MapView::IconSize});
            auto* view = tile->AddComponent<IconCellView>();
            view->view = mesh;
            view->cellAnim = tile->AddComponent<engine::Animator>();
            view->ps = tile->AddComponent<engine::ParticleSystem>();
            view->materialCache = assets.materialCache;
            view->iconManager = assets.iconManager;
            view->highLightBrightness = config.highLightBrightness;
            view->normalBrightness = config.normalBrightness;
            view->colorActive = config.colorActive;
            view->colorInactive = config.colorInactive;

            engine::Entity* touch = world.CreateEntity("TouchArea", tile);
            auto* area = touch->AddComponent<RectTouchHelper>();
            area->size = config.touchSize;
            area->blockOtherBehind = config.touchBlocksBehind;
            // The handlers hold the view made in this same run of the recipe, so a touch reaches
            // its own tile and not another one built from it.
            area->onMouseDown.AddListener([view] { view->OnTouch(); });
            area->onMouseUpInsideButton.AddListener([view] { view->OnReleaseInsideButton(); });
            area->onMouseUpOutsideButton.AddListener([view] { view->OnReleaseOutsideButton(); });
            view->rectTouchHelper = area;
            // Last, because the look searches the finished tile for its animator and renderer.
            if (look.tile)
                look.tile(tile);
            return tile;
        });
}

std::shared_ptr<const engine::Recipe> TrayCellRecipe(const BoardLook& look) {
    return std::make_shared<const engine::Recipe>(
        [look](engine::World& world, engine::Entity* parent) {
            engine::Entity* e = world.CreateEntity("CellInTray", parent);
            e->SetActive(false);
            auto* cell = e->AddComponent<CellInTray>();
            cell->meshRenderer = e->AddComponent<engine::MeshRenderer>();
            cell->meshRenderer->SetSize({MapView::IconSize, MapView::IconSize});
            cell->anim = e->AddComponent<engine::Animator>();
            cell->ps = e->AddComponent<engine::ParticleSystem>();
            if (look.trayCell)
                look.trayCell(e);
            return e;
        });
}

// Creates each part before another points at it: the camera view before the tray that reads its
// bounds, the map before the shuffle helper. Wiring for a new part belongs before the root is
// switched on.
BoardParts BuildBoard(engine::World& world, const BoardConfig& config, const BoardAssets& assets,
                      const BoardLook& look, engine::Entity* parent) {
    engine::Entity* root = world.CreateEntity("Board", parent);
    // Configured out of play; nothing wakes before the wiring is complete.
    root->SetActive(false);
    auto* map = root->AddComponent<MapView>();
    map->levelAndMapReader = assets.levelAndMapReader;
    map->revived = assets.revived;

    engine::Entity* camEntity = world.CreateEntity("MapCamera", root);
    auto* cam = camEntity->AddComponent<engine::Camera>();
    camEntity->transform().SetLocalPosition({0, 0, -10});
    auto* camView = camEntity->AddComponent<MapCameraView>();
    camView->cam = cam;
    camView->padding = config.padding;
    camView->minWidth = config.minWidth;
    camView->topOfBot = assets.topOfBot;
    camView->botOfTop = assets.botOfTop;
    map->mapCameraView = camView;

    engine::Entity* genEntity = world.CreateEntity("CellGenerator", root);
    auto* generator = genEntity->AddComponent<CellGenerator>();
    generator->mapReader = assets.mapReader;
    engine::Entity* tileTemplate = world.Build(TileRecipe(config, assets, look), genEntity);
    generator->cellViewTemplate = tileTemplate->GetComponent<IconCellView>();

    engine::Entity* trayEntity = world.CreateEntity("BottomTray", root);
    auto* tray = trayEntity->AddComponent<BottomTrayView>();
    tray->mapView = map;
    tray->cameraView = camView;
    tray->space = config.traySpace;
    tray->cellMaxSpeed = config.cellMaxSpeed;
    tray->cellMinSpeed = config.cellMinSpeed;
    tray->cellSpeedPercentByDistance = config.cellSpeedPercentByDistance;
    // Slots are made left to right because BottomTrayView sends tile i to slot i. The row is
    // centred: with 7 slots 1.05 apart, slot 0 lies at (0 - 3) * 1.05 = -3.15, slot 3 at 0 and
    // slot 6 at 3.15. AddTrayShelf places the slot pictures by the same formula, so the two must
    // change together.
    for (int i = 0; i < config.slotCount; ++i) {
        engine::Entity* slot = world.CreateEntity("Slot" + std::to_string(i), trayEntity);
        float x = (static_cast<float>(i) - static_cast<float>(config.slotCount - 1) / 2) *
                  config.slotSpacing;
        slot->transform().SetLocalPosition({x, 0, 0});
        tray->slotViews.push_back(slot->AddComponent<SlotView>());
    }
    engine::Entity* cellTemplate = world.Build(TrayCellRecipe(look), trayEntity);
    tray->cellInTrayTemplate = cellTemplate->GetComponent<CellInTray>();
    engine::Entity* burst = world.CreateEntity("DestroyBurst", trayEntity);
    tray->particleDestroy = burst->AddComponent<engine::ParticleSystem>();
    map->bottomTrayView = tray;

    engine::Entity* shuffleEntity = world.CreateEntity("ShuffleHelper", root);
    auto* shuffle = shuffleEntity->AddComponent<MapShuffleHelper>();
    shuffle->mapView = map;
    shuffle->animCurve = config.shuffleCurve;
    shuffle->changeTime = config.shuffleChangeTime;
    map->mapShuffleHelper = shuffle;

    engine::Entity* helpEntity = world.CreateEntity("UserHelp", root);
    auto* help = helpEntity->AddComponent<MapUserHelpExtension>();
    help->instanceObject = assets.helpInstance;
    help->mapView = map;

    BoardParts parts;
    parts.root = root;
    parts.map = map;
    parts.tileTemplate = generator->cellViewTemplate;
    parts.trayCellTemplate = tray->cellInTrayTemplate;
    parts.tray = tray;
    // Zero is a real map index and still builds a tutorial. It must exist before the look runs,
    // which hangs the hand's picture on it.
    if (config.tutorialMaxMapIndex >= 0)
        parts.tutorial = BuildTutorialView(world, root, genEntity, config.tutorialMaxMapIndex);
    if (look.board)
        look.board(parts);
    // Only now may the components wake, with their references set. Under the hidden holder from
    // BuildBoardTemplate the board still stays out of play.
    root->SetActive(true);
    return parts;
}

// The parts of a copy of the board, found through the components it is built from.
BoardParts PartsOf(engine::Entity* root) {
    BoardParts parts;
    parts.root = root;
    parts.map = root->GetComponent<MapView>();
    // The tray and its tile template are reached through the map, so without a map both come back
    // null.
    parts.tray = parts.map ? parts.map->GetBottomTrayView() : nullptr;
    parts.trayCellTemplate = parts.tray ? parts.tray->cellInTrayTemplate : nullptr;
    if (auto* generator = root->GetComponentInChildren<CellGenerator>(true))
        parts.tileTemplate = generator->cellViewTemplate;
    parts.tutorial = root->GetComponentInChildren<TutorialView>(true);
    return parts;
}

}  // namespace

BoardParts BuildBoardTemplate(engine::World& world, const BoardConfig& config,
                              const BoardAssets& assets, const BoardLook& look,
                              engine::Entity* parent) {
    // Completes a private copy, so the caller's struct keeps its nulls. The defaults made here are
    // captured by the recipe and shared by the boards it builds.
    BoardAssets complete = assets;
    CompleteBoardAssets(world, config, complete);
    if (!parent) {
        parent = world.CreateEntity("BoardTemplates");
        parent->SetActive(false);
    }
    auto recipe = std::make_shared<const engine::Recipe>(
        [config, complete, look](engine::World& w, engine::Entity* p) {
            // A recipe hands back just the root, so the other parts are dropped here and PartsOf
            // finds them again from the built entity.
            return BuildBoard(w, config, complete, look, p).root;
        });
    return PartsOf(world.Build(recipe, parent));
}

}  // namespace GameComponents
