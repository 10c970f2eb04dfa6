#pragma once
// Plays levels of the shipped content headless, the way a player would: the real board
// template and start-up, one frame at a time, every tap a pointer press and release at the
// tile's place on screen, so it goes through touch dispatch, the tile, the tray and the win
// and loss checks. Helps go through the help slot, as the help buttons and the game-over
// popup's continue do.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/sim/level_log_sink.h"
#include "app/sim/level_outcome.h"
#include "app/sim/sim_bot.h"
#include "app/sim/sim_options.h"
#include "backend/headless/headless_backend.h"
#include "board/board_template.h"
#include "board/map_view.h"
#include "engine/event.h"
#include "engine/installer.h"
#include "engine/world.h"

namespace app::sim {

class LevelSimulator {
  public:
    explicit LevelSimulator(SimOptions options);
    ~LevelSimulator();
    LevelSimulator(const LevelSimulator&) = delete;
    LevelSimulator& operator=(const LevelSimulator&) = delete;

    // Reads the content under `options.assetsDir`; false with `error` when it cannot be played.
    // Every level is then played in a world of its own, as in a fresh start of the game, so a
    // level plays alike whatever was played before it.
    bool Load(std::string& error);
    int LevelCount() const;
    // Lines the game logs go to `sink` while it is set (tagged with the level being played).
    void SetLogSink(LevelLogSink* sink) { _sink = sink; }

    // One attempt at a level, from a fresh board to a win, a loss or the frame limit.
    LevelOutcome Play(int levelNumber);

    // The steps of a play, for benchmarks and tests that drive a board themselves.
    GameComponents::MapView* StartBoard(int levelNumber);
    void EndBoard();
    // Press and release at the tile's place on screen; true when the tile left the board.
    bool Tap(GameComponents::IIconCellView* tile);
    // No tray tile moves, flies back or is being removed, and each stands on its slot.
    bool TrayAtRest() const;
    backend::HeadlessBackend& backend() { return _session->backend; }
    engine::World& world() { return _session->world; }
    GameComponents::MapView* map() const { return _map; }

  private:
    struct Session {
        Session() : backend(world) {}
        engine::World world;
        backend::HeadlessBackend backend;
        std::unique_ptr<engine::Installation> installation;
        GameComponents::BoardAssets assets;
        engine::Entity* boardTemplate = nullptr;
        engine::Entity* levelRoot = nullptr;
    };

    bool OpenSession(std::string& error);
    bool WaitForRest(long deadline);
    bool UseHelp(const BoardSight& sight, LevelOutcome& outcome,
                 std::vector<GameComponents::IIconCellView*>& avoid, long deadline);
    GameComponents::IIconCellView* LastAddedTile() const;
    long FramesLeft(long deadline) const;

    SimOptions _options;
    nlohmann::json _config;  // the game's configuration, for the installers
    std::unique_ptr<Session> _session;
    int _levelCount = 0;
    engine::Entity* _board = nullptr;
    GameComponents::MapView* _map = nullptr;
    LevelLogSink* _sink = nullptr;
    bool _won = false;
    bool _lost = false;
    engine::Subscription _onWin;
    engine::Subscription _onLose;
    int _shufflesDone = 0;
};

// The seed of one level: runs of different ranges replay a level alike.
unsigned LevelSeed(unsigned runSeed, int levelNumber);

}  // namespace app::sim
