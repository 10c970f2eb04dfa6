#pragma once
// What a player can see of a board at rest: the free tiles (with how many covered tiles each
// one lies over) and the icons in the tray. Bots decide from this and nothing else.
#include <vector>

#include "board/board_interfaces.h"

namespace GameComponents {
class MapView;
}

namespace app::sim {

struct SeenTile {
    GameComponents::IIconCellView* cell = nullptr;
    int icon = 0;
    int covers = 0;  // shown tiles behind this one that it overlaps
    int order = 0;   // board order, for stable choices
};

struct BoardSight {
    std::vector<SeenTile> free;
    std::vector<int> tray;  // icons of the tray tiles not being removed, in slot order
    int slots = 0;
    int boardTiles = 0;  // tiles still shown on the board

    int TrayCount(int icon) const;
    int FreeCount(int icon) const;
    int FreeSlots() const { return slots - static_cast<int>(tray.size()); }
    // The tap fills the tray without completing a triple: the level is lost once it lands.
    bool IsLosingTap(const SeenTile& tile) const;
};

BoardSight LookAtBoard(const GameComponents::MapView& map);

}  // namespace app::sim
