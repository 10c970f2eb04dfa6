/*
 * Builds the level flow in code for tests: the constructor runs the installers, keeps pointers to
 * their shared assets and assembles the popups. A test then calls BuildTemplates, which makes the
 * board assets and fills mapStore, and after it StartGenerator, which activates the generator and
 * gets the first board built. From then on a subscription points map, board and tray at the live
 * board, and WinByTaps and LoseByTaps play on it. The popups reach the generator through
 * generatorSlot, since they exist before it does.
 */
#include "flow_fixture.h"

#include "icons/icon_store.h"
#include "net/install.h"
#include "saved_data/install.h"
#include "screens/install.h"

namespace board_testing {

using namespace GameComponents;

namespace {
constexpr int A = 0, B = 1, C = 2, D = 3;
}

FlowTest::FlowTest()
    : installation(world,
                   {{"storage", {{"inMemory", true}}}, {"server", {{"topRecordFetchCount", 10}}}},
                   core::AssetPaths::Default()) {
    // The game's own installers below the board, on in-memory storages; the boards come from
    // each test's own content (BuildTemplates).
    const auto& data = installation.Add<Packs::SavedDataInstaller>();
    // The cast finds the in-memory type because the config above sets inMemory; with another
    // storage type it would yield null.
    storage = dynamic_cast<testing_support::MemoryDataStorage*>(data.assets.progress);
    installation.Add<net::NetInstaller>();
    popupEvent = installation.Add<Packs::ScreensInstaller>().assets.popupEvent;
    const auto& board = installation.Add<Packs::LeaderboardInstaller>().assets;
    leaderboard = board.leaderboard;
    topScore = board.topScore;
    totalScore = board.totalScore;
    avatarGetter = board.avatars;
    const auto& flow = installation.Add<FlowInstaller>().assets;
    levelIndex = flow.levelIndex;
    currentScore = flow.currentScore;
    generatorSlot = flow.levelGenerator;
    assets.revived = MakeRevived();
    mapStore = world.CreateAsset<MapStore>("MapStore");

    // Two plain avatars, so a test can tell which one a view shows.
    auto* avatarStore = world.CreateAsset<IconStore>("avatars");
    for (int i = 0; i < 2; ++i) {
        avatars.push_back(world.CreateAsset<engine::Sprite>("avatar" + std::to_string(i)));
        avatars.back()->texture = texture;
        avatarStore->icons.push_back(avatars.back());
    }
    avatarGetter->iconStore = avatarStore;
    BuildPopups();
}

void FlowTest::BuildPopups() {
    popupRoot = world.CreateEntity("Popups");
    // Kept inactive while components are added and wired, so that they do not start with null
    // fields; the last line of this method activates the whole tree.
    popupRoot->SetActive(false);

    engine::Entity* win = world.CreateEntity("PopupLevelCompleted", popupRoot);
    completed = win->AddComponent<PopupLevelCompleted>();
    engine::Entity* starRow = world.CreateEntity("Stars", win);
    stars = starRow->AddComponent<StarView>();
    stars->delayTimeStart = 0.1f;
    stars->delayTimeForAnim = 0.1f;
    for (int i = 0; i < 3; ++i) {
        engine::Entity* star = world.CreateEntity("Star" + std::to_string(i), starRow);
        auto* view = star->AddComponent<AStarView>();
        view->onView = world.CreateEntity("On", star);
        // Stars begin unlit; Lit reads this same object to tell which have been shown.
        view->onView->SetActive(false);
        stars->stars.push_back(view);
    }
    engine::Entity* anim = world.CreateEntity("IncreaseAnim", win);
    increase = anim->AddComponent<IncreaseAnim>();
    textScore = world.CreateEntity("TextScore", anim)->AddComponent<engine::Text>();
    textRank = world.CreateEntity("TextRank", anim)->AddComponent<engine::Text>();
    noInternetIcon = world.CreateEntity("NoInternet", anim);
    increase->textScore = textScore;
    increase->textRank = textRank;
    increase->noInternetIcon = noInternetIcon;
    completed->starView = stars;
    completed->levelGeneratorInstance = generatorSlot;
    completed->increaseAnim = increase;
    completed->totalScore = totalScore;
    completed->topScoreDataObject = topScore;
    completed->avatarGetter = avatarGetter;

    engine::Entity* lose = world.CreateEntity("PopupGameOver", popupRoot);
    gameOver = lose->AddComponent<PopupGameOver>();
    buttonRevive = world.CreateEntity("ButtonRevive", lose);
    gameOver->levelGeneratorInstance = generatorSlot;
    gameOver->mapUserHelpExtensionInstance = nullptr;  // set once the board assets exist
    gameOver->revived = assets.revived;
    gameOver->buttonRevive = buttonRevive;

    engine::Entity* paused = world.CreateEntity("PopupPause", popupRoot);
    pause = paused->AddComponent<PopupPause>();
    pause->levelGeneratorInstance = generatorSlot;

    popupManager = popupRoot->AddComponent<Packs::PopupManager>();
    popupManager->popupEvent = popupEvent;
    popupRoot->SetActive(true);
}

// Call this before StartGenerator. templateCount must be at least 1, since templ takes the first
// entry, and each call appends to mapStore. The levels and maps go to readers that all templates
// share.
void FlowTest::BuildTemplates(const std::string& levels, const std::vector<std::string>& maps,
                              int templateCount) {
    assets.levelAndMapReader = CreateReaders(world, levels, maps);
    assets.mapReader = assets.levelAndMapReader->mapReader;
    CompleteBoardAssets(world, config, assets);
    gameOver->mapUserHelpExtensionInstance = assets.helpInstance;
    for (int i = 0; i < templateCount; ++i) {
        engine::Entity* t = BuildBoardTemplate(world, config, assets).root;
        t->name = "Board" + std::to_string(i);
        mapStore->maps.push_back(t->GetComponent<MapView>());
    }
    templ = mapStore->maps.front()->entity();
}

void FlowTest::StartGenerator() {
    generatorEntity = world.CreateEntity("LevelGenerator");
    // Inactive until the listeners are attached, so the first board, built on activation or in the
    // frame after it, is counted and sets map.
    generatorEntity->SetActive(false);
    generator = AddLevelGenerator(generatorEntity, installation.Get<FlowInstaller>().assets,
                                  popupEvent, mapStore);
    generator->onWin.AddListener([this](int level) { wonLevels.push_back(level); });
    generator->onLose.AddListener([this](int level) { lostLevels.push_back(level); });
    // The fixture's helpers act on the live board.
    mapGenerated = generator->OnMapGenerated().Subscribe([this] {
        ++generated;
        // A rebuilt level replaces the board, so these pointers are refreshed each time; a pointer
        // kept from before then refers to a destroyed board.
        map = generator->CurrentMap();
        board = map->entity();
        tray = map->GetBottomTrayView();
    });
    generatorEntity->SetActive(true);
    backend.Step();
}

std::vector<bool> FlowTest::Lit(const StarView* view) {
    std::vector<bool> out;
    for (AStarView* star : view->GetStars())
        out.push_back(star->onView->activeSelf());
    return out;
}

void FlowTest::WinByTaps() {
    while (!Tiles().empty()) {
        // The icon comes from the first tile left, but the tile tapped is the first shown one with
        // that icon, as the first tile itself may not be shown.
        IconCellView* tile = FirstShownWithIcon(Tiles().front()->IconIndex());
        ASSERT_NE(tile, nullptr);
        TapTile(tile);
        // The tray must settle before the next tap, so that the next round sees the tiles as they
        // are after any match.
        ASSERT_TRUE(RunUntilTrayAtRest());
    }
}

// Twelve tiles of four icons: two each of three icons and one of the fourth fill the tray.
void FlowTest::LoseByTaps() {
    SetIcons({A, A, A, B, B, B, C, C, C, D, D, D});
    // A, B and C twice and D once make seven tiles with no three alike.
    TapIcons({A, A, B, B, C, C, D});
    ASSERT_TRUE(RunUntilTrayAtRest());
}

}  // namespace board_testing
