/*
 * Turns the board's position into JSON text and back, and decides when to write or restore it.
 * OnBoardStarted resets the tracking for a new board and may restore the first one; from then on
 * Update watches the board each frame and saves changes. The level noted at the board's start
 * labels every snapshot, so later changes of the level index do not mislabel the board in play.
 */
#include "resume/level_snapshot.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "board/bottom_tray_view.h"
#include "board/cell_in_tray.h"
#include "core/log.h"

namespace resume {

std::string LevelSnapshot::Encode(int level, const GameComponents::MapView::Position& p,
                                  bool revived) {
    std::string onBoard;
    // One character per flag, in order: true, false, true becomes "101".
    for (bool b : p.onBoard)
        onBoard += b ? '1' : '0';
    nlohmann::json j = {{"level", level},
                        {"icons", p.icons},
                        {"onBoard", onBoard},
                        {"tray", p.tray},
                        {"revived", revived}};
    return j.dump();
}

// The outputs are filled as parsing goes on, so after a false result they may be partly
// overwritten and must not be used.
bool LevelSnapshot::Decode(const std::string& text, int& level,
                           GameComponents::MapView::Position& p, bool& revived) {
    // Exceptions are switched off for the parse, so malformed text comes back as a discarded
    // value. Missing keys and wrong types still throw below.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return false;
    try {
        level = j.at("level").get<int>();
        p.icons = j.at("icons").get<std::vector<int>>();
        p.tray = j.at("tray").get<std::vector<int>>();
        revived = j.at("revived").get<bool>();
        const std::string onBoard = j.at("onBoard").get<std::string>();
        p.onBoard.clear();
        for (char c : onBoard) {
            if (c != '0' && c != '1')
                return false;
            p.onBoard.push_back(c == '1');
        }
    } catch (const nlohmann::json::exception&) {
        return false;
    }
    return true;
}

GameComponents::MapView* LevelSnapshot::Map() const {
    GameComponents::LevelGenerator* generator =
        levelGenerator ? levelGenerator->Instance() : nullptr;
    return generator ? generator->CurrentMap() : nullptr;
}

bool LevelSnapshot::OnBoardStarted() {
    _resumed = false;
    _lastSignature = 0;
    // Emptying this makes the next save check go ahead even if the signature happens to match.
    _lastSaved.clear();
    GameComponents::MapView* map = Map();
    if (!map || !snapshot || !levelIndex)
        return false;
    const int level = levelIndex->Value();
    _boardLevel = level;
    // Counted only once the map, the stored text and the level index are present. The first such
    // board sees 0 and goes on; later ones see 1 or more and stay as dealt, even if the first was
    // not restored.
    if (_boardsThisRun++ > 0)
        return false;
    const std::string text = snapshot->Value();
    if (text.empty())
        return false;
    int savedLevel = -1;
    GameComponents::MapView::Position position;
    bool wasRevived = false;
    if (!Decode(text, savedLevel, position, wasRevived)) {
        core::Log::Warning("Snapshot Damaged: Fresh Deal Of Level {0}", level);
        return false;
    }
    if (savedLevel != level)
        return false;  // the snapshot of a level since finished: nothing to resume
    // A cleared board with an empty tray is a level won before Next was pressed: resuming it
    // would leave an empty board and no way on, so the level is dealt afresh.
    const bool cleared =
        position.tray.empty() &&
        std::none_of(position.onBoard.begin(), position.onBoard.end(), [](bool on) { return on; });
    if (cleared) {
        core::Log::Info("Snapshot Of A Cleared Board: Fresh Deal Of Level {0}", level);
        return false;
    }
    // The map has the last word on whether the position fits it.
    if (!map->RestorePosition(position)) {
        core::Log::Warning("Snapshot Stale: Fresh Deal Of Level {0}", level);
        return false;
    }
    // Set only after the restore succeeded, so a refused snapshot leaves the flag alone.
    if (revived)
        revived->SetValue(wasRevived);
    core::Log::Info("Resumed Level {0}: {1} Tiles In The Tray", level, position.tray.size());
    _resumed = true;
    return true;
}

void LevelSnapshot::Update() {
    GameComponents::MapView* map = Map();
    // The level stays negative until a board has started, so nothing is saved before the stored
    // snapshot had its chance to be read.
    if (!map || !snapshot || _boardLevel < 0)
        return;
    GameComponents::BottomTrayView* tray = map->GetBottomTrayView();
    // A tile flying back to the board is neither here nor there: wait until it lands.
    if (!tray || tray->Restoring() || map->Reviving())
        return;
    // Cheap to compute every frame; the snapshot is written only when it changes.
    std::size_t signature =
        tray->GetListCellInTray().size() * 1000003u + (revived && revived->Value());
    for (GameComponents::IIconCellView* cell : map->FindAllIconCellView(false))
        signature = signature * 31u + static_cast<std::size_t>(cell->IconIndex()) + 1u;
    for (GameComponents::CellInTray* c : tray->GetListCellInTray())
        signature =
            signature * 37u + static_cast<std::size_t>(c->IconIndex()) + (c->Destroying ? 7u : 3u);
    if (signature == _lastSignature && !_lastSaved.empty())
        return;
    _lastSignature = signature;
    const std::string text =
        Encode(_boardLevel, map->CurrentPosition(), revived && revived->Value());
    // The signature can change while the encoded text stays the same; comparing the text avoids a
    // needless write.
    if (text == _lastSaved)
        return;
    _lastSaved = text;
    snapshot->SetValue(text);
    // Setting the value comes first, so the save includes it.
    if (storage)
        storage->SaveData(true);
}

}  // namespace resume
