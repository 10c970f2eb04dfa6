/*
 * Plays levels one at a time by pressing tiles on a real board and stepping frames, with a fresh
 * world for each level. Load prepares the configuration, the help budget and the level count, and
 * has to run before Play. Play then loops: wait for the tray to settle, look at the board, let the
 * bot choose, and either tap or spend a help. Callbacks from the board set the win, loss and
 * shuffle state while frames run, and the loop reads it between waits, which share one frame
 * deadline.
 */
#include "app/sim/level_simulator.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <random>

#include "ads/install.h"
#include "app/game_config.h"
#include "board/bottom_tray_view.h"
#include "board/cell_in_tray.h"
#include "board/install.h"
#include "board/level_config_reader.h"
#include "board/map_camera_view.h"
#include "board/map_user_help_extension.h"
#include "board/tutorial_view.h"
#include "core/json_read.h"
#include "core/random.h"
#include "engine/camera.h"
#include "saved_data/install.h"
#include "solver/install.h"

namespace app::sim {

namespace fs = std::filesystem;
using GameComponents::IIconCellView;

namespace {

// Fixed-step frames of 1/60 s: a level may take up to this many per tile before it is called off.
constexpr long kFramesPerTile = 400;
// This base is added to the per-tile share: 90 tiles give 20000 + 400 * 90 = 56000 frames, about
// 15 and a half minutes of game time.
constexpr long kFramesPerLevel = 20000;
// A tray tile this close to its slot is standing on it.
constexpr float kOnSlot = 0.01f;

}  // namespace

// The standard fixes the output of seed_seq, so the same pair gives the same seed on any platform.
// Mixing also keeps run 1, level 2 apart from run 2, level 1, which a plain sum would not.
unsigned LevelSeed(unsigned runSeed, int levelNumber) {
    std::seed_seq seq{runSeed, static_cast<unsigned>(levelNumber)};
    std::array<unsigned, 1> out{};
    seq.generate(out.begin(), out.end());
    return out[0];
}

LevelSimulator::LevelSimulator(SimOptions options) : _options(std::move(options)) {}

LevelSimulator::~LevelSimulator() = default;

bool LevelSimulator::Load(std::string& error) {
    const std::string configFile = core::AssetPaths{_options.assetsDir}.GameConfig();
    // Starting from an empty object lets a missing config file pass; only a file that exists and
    // fails to load is an error.
    _config = nlohmann::json::object();
    if (fs::exists(configFile) && !LoadGameConfig(configFile, _config, error))
        return false;
    // The simulator keeps no progress on disk.
    _config["storage"]["inMemory"] = true;
    // A bot allows itself the helps a player gets for free.
    Packs::AdsConfig ads;
    // What is read here replaces any undo and shuffle budget passed in with the options.
    ads.Read(core::json_read::Section(_config, "ads"), core::json_read::Section(_config, "helps"));
    _options.budget.undos = ads.helps.freeUndos;
    _options.budget.shuffles = ads.helps.freeShuffles;
    // This session serves to check the assets and count the levels; Play opens its own.
    if (!OpenSession(error))
        return false;
    _levelCount = _session->assets.levelAndMapReader->levelConfigReader->GetLevelCount();
    if (_levelCount <= 0) {
        error = "the level table has no levels";
        return false;
    }
    return true;
}

bool LevelSimulator::OpenSession(std::string& error) {
    // Both point into the world about to be destroyed, so they are cleared first; otherwise
    // EndBoard would later act on a dead board.
    _board = nullptr;
    _map = nullptr;
    // The old world goes first: one level's world at a time.
    _session.reset();
    // Assignment alone would construct the new session before freeing the old one, so the reset
    // above is needed.
    _session = std::make_unique<Session>();
    const core::AssetPaths paths{_options.assetsDir};
    if (!fs::is_regular_file(paths.LevelTable())) {
        error = "cannot find the level table " + paths.LevelTable();
        return false;
    }
    engine::World& world = _session->world;
    // The game's own installers, up to the board: no scene, no popups, no network.
    _session->installation = std::make_unique<engine::Installation>(world, _config, paths);
    _session->installation->Add<Packs::SavedDataInstaller>();
    const auto& board = _session->installation->Add<GameComponents::BoardInstaller>().assets;
    _session->assets = board.board;
    if (_session->assets.mapReader->levels.empty()) {
        error = "no map files in " + paths.MapsFolder();
        return false;
    }
    _session->boardTemplate = board.templ.root;
    _session->levelRoot = world.CreateEntity("LevelGenerator");
    return true;
}

int LevelSimulator::LevelCount() const {
    return _levelCount;
}

GameComponents::MapView* LevelSimulator::StartBoard(int levelNumber) {
    EndBoard();
    // The shuffle counter is not reset here, so code that waits for a shuffle compares it with a
    // value taken beforehand.
    _won = _lost = false;
    _board = world().Instantiate(_session->boardTemplate, _session->levelRoot);
    _map = _board->GetComponent<GameComponents::MapView>();
    // As the level flow does: listen first, then start the board.
    _onWin = _map->OnWin().Subscribe([this] { _won = true; });
    _onLose = _map->OnLose().Subscribe([this] { _lost = true; });
    _map->onShuffleDone.AddListener([this] { ++_shufflesDone; });
    // Level numbers are 1-based here and 0-based on the board.
    _map->Init(levelNumber - 1);
    if (_options.winnable) {
        solver::WinnableDealConfig config;
        solver::ReadWinnableDealConfig(core::json_read::Section(_config, "solver"), config);
        solver::MakeDealWinnable(*_map, config);
    }
    return _map;
}

void LevelSimulator::EndBoard() {
    if (!_board)
        return;
    world().Destroy(_board);
    _board = nullptr;
    _map = nullptr;
    // The old board's memory goes at the end of a frame.
    backend().Step();
}

// Goes through the camera and the input backend as a player's click would, and judges success by
// whether the tile has left the board.
bool LevelSimulator::Tap(IIconCellView* tile) {
    engine::Camera* cam = _map->mapCameraView->Cam();
    engine::Vec3 screen = cam->WorldToScreenPoint(tile->GetWorldPosition());
    backend().Press({screen.x, screen.y});
    backend().Release({screen.x, screen.y});
    return !tile->Showing();
}

bool LevelSimulator::TrayAtRest() const {
    GameComponents::BottomTrayView* tray = _map->GetBottomTrayView();
    if (tray->Moving() || tray->IsDestroying() || tray->Restoring() || _map->Reviving())
        return false;
    std::vector<GameComponents::CellInTray*> cells = tray->GetListCellInTray();
    // Tiles and slots are paired by index; tiles beyond the last slot are not checked.
    for (std::size_t i = 0; i < cells.size() && i < tray->slotViews.size(); ++i) {
        engine::Vec3 d =
            cells[i]->transform().position() - tray->slotViews[i]->entity()->transform().position();
        if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) >= kOnSlot)
            return false;
    }
    return true;
}

long LevelSimulator::FramesLeft(long deadline) const {
    // Clamped at zero so that a passed deadline does not become a negative frame count.
    return std::max(0L, deadline - _session->world.time.frameCount);
}

bool LevelSimulator::WaitForRest(long deadline) {
    // A win or a loss also ends the wait, whatever the tray is doing. Play takes false as out of
    // time.
    return backend().RunUntil([this] { return _won || _lost || TrayAtRest(); },
                              static_cast<int>(FramesLeft(deadline)));
}

IIconCellView* LevelSimulator::LastAddedTile() const {
    GameComponents::CellInTray* last = nullptr;
    // The highest AddIndex decides, not the place in the list, and tiles being removed are
    // skipped. The result is null when none is left.
    for (GameComponents::CellInTray* c : _map->GetBottomTrayView()->GetListCellInTray())
        if (!c->Destroying && (!last || c->AddIndex > last->AddIndex))
            last = c;
    return last ? last->CellInBoardView() : nullptr;
}

// Tries an undo first, and a shuffle only when all helps are allowed. True means that a help was
// spent and the caller must look at the board again; false means that nothing changed.
bool LevelSimulator::UseHelp(const BoardSight& sight, LevelOutcome& outcome,
                             std::vector<IIconCellView*>& avoid, long deadline) {
    if (_options.helps == HelpsMode::None)
        return false;
    GameComponents::MapUserHelpExtensionInstance* help = _session->assets.helpInstance;
    if (outcome.undos < _options.budget.undos && !sight.tray.empty()) {
        // The tile that flies back is not taken again straight away, or undo would loop.
        avoid = {LastAddedTile()};
        // The last added tile has to be read before this call, because the undo takes it out of
        // the tray. The flight back is not awaited here; the next WaitForRest covers it.
        help->Undo();
        ++outcome.undos;
        return true;
    }
    if (_options.helps == HelpsMode::All && outcome.shuffles < _options.budget.shuffles) {
        int before = _shufflesDone;
        help->Shuffle();
        ++outcome.shuffles;
        backend().RunUntil([this, before] { return _shufflesDone > before; },
                           static_cast<int>(FramesLeft(deadline)));
        avoid.clear();
        return true;
    }
    return false;
}

LevelOutcome LevelSimulator::Play(int levelNumber) {
    LevelOutcome outcome;
    outcome.level = levelNumber;
    if (_sink)
        _sink->SetLevel(levelNumber);
    std::string error;
    // If the session fails to open, the outcome carries only the level number and so counts as not
    // won.
    if (!OpenSession(error))
        return outcome;
    unsigned seed = LevelSeed(_options.seed, levelNumber);
    // Seeding comes before StartBoard so that random draws made while the board starts repeat from
    // run to run.
    core::Random::Seed(seed);
    // The XOR gives the bot a different seed from the board's, still derived from the same level
    // seed.
    std::unique_ptr<SimBot> bot = MakeBot(_options.bot, seed ^ 0x9e3779b9u);

    const long start = world().time.frameCount;
    GameComponents::MapView* map = StartBoard(levelNumber);
    outcome.map = map->CurrentLevelConfig().map + 1;
    outcome.tiles = map->GetCellCount();
    const long deadline = start + kFramesPerLevel + kFramesPerTile * outcome.tiles;

    std::vector<IIconCellView*> avoid;
    int missed = 0;
    while (world().time.frameCount < deadline) {
        if (!WaitForRest(deadline))
            break;
        // The win is tested before the loss, so if both are set the level counts as won.
        if (_won) {
            outcome.won = true;
            break;
        }
        if (_lost) {
            // One continue per level, and only with all helps allowed; a second loss ends the
            // level.
            if (_options.helps != HelpsMode::All || outcome.continues > 0)
                break;
            // The game-over popup's continue: every tray tile back, then a shuffle.
            _lost = false;
            ++outcome.continues;
            _session->assets.helpInstance->Instance()->ContinuePlay();
            Packs::SavedDataBoolObject* revived = _session->assets.revived;
            backend().RunUntil([revived] { return revived->Value(); },
                               static_cast<int>(FramesLeft(deadline)));
            avoid.clear();
            continue;
        }
        BoardSight sight = LookAtBoard(*map);
        const SeenTile* pick = bot->Choose(sight, avoid);
        if (!pick)
            break;  // nothing free and not won: no tap could help
        // When no help is left the losing tap is made anyway, and the loss arrives through the
        // callback.
        if (sight.IsLosingTap(*pick) && UseHelp(sight, outcome, avoid, deadline))
            continue;
        // The avoided tile is barred for one choice only.
        avoid.clear();
        ++outcome.taps;
        // A tap that leaves the tile on the board would repeat for ever.
        missed = Tap(pick->cell) ? 0 : missed + 1;
        // Only misses in a row count, as a hit sets the number back to 0.
        if (missed >= 3)
            break;
    }
    // Read before EndBoard, which steps another frame.
    outcome.frames = world().time.frameCount - start;
    EndBoard();
    return outcome;
}

}  // namespace app::sim
