/*
 * Reduces a live board to a snapshot from which a bot can rank tiles. LookAtBoard collects the
 * free tiles, counting what each one lies over, and then reads the tray; the counting methods work
 * on those copies alone, so a new snapshot is needed after each move.
 */
#include "app/sim/board_sight.h"

#include <algorithm>
#include <cmath>

#include "board/bottom_tray_view.h"
#include "board/map_view.h"

namespace app::sim {

int BoardSight::TrayCount(int icon) const {
    return static_cast<int>(std::count(tray.begin(), tray.end(), icon));
}

int BoardSight::FreeCount(int icon) const {
    return static_cast<int>(std::count_if(free.begin(), free.end(),
                                          [icon](const SeenTile& t) { return t.icon == icon; }));
}

bool BoardSight::IsLosingTap(const SeenTile& tile) const {
    // With 7 slots and 6 tiles in the tray, 6 + 1 >= 7, so the tap loses unless two of that icon
    // are already there.
    return static_cast<int>(tray.size()) + 1 >= slots && TrayCount(tile.icon) < 2;
}

BoardSight LookAtBoard(const GameComponents::MapView& map) {
    BoardSight sight;
    std::vector<GameComponents::IIconCellView*> shown = map.FindAllIconCellView(false);
    sight.boardTiles = static_cast<int>(shown.size());
    // Overlap as the eye sees it: the same nine-tenths-of-a-tile test the board uses.
    constexpr float kOverlap = 0.9f * GameComponents::MapView::IconSize;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        GameComponents::IIconCellView* cell = shown[i];
        if (!cell->Showing() || !cell->CanCollect())
            continue;
        engine::Vec3 p = cell->LocalPosition();
        int covers = 0;
        // A larger z lies further back, so only tiles behind this one are counted.
        for (GameComponents::IIconCellView* other : shown) {
            engine::Vec3 q = other->LocalPosition();
            if (other != cell && q.z > p.z && std::fabs(q.x - p.x) < kOverlap &&
                std::fabs(q.y - p.y) < kOverlap)
                ++covers;
        }
        sight.free.push_back({cell, cell->IconIndex(), covers, static_cast<int>(i)});
    }
    // Without a tray view the slots stay 0, and IsLosingTap is then true for any tile.
    if (GameComponents::BottomTrayView* tray = map.GetBottomTrayView()) {
        sight.slots = static_cast<int>(tray->slotViews.size());
        for (GameComponents::CellInTray* c : tray->GetListCellInTray())
            if (!c->Destroying)
                sight.tray.push_back(c->IconIndex());
    }
    return sight;
}

}  // namespace app::sim
