#pragma once
// The hint help: from where the player stands, the solver finds a winning order and the
// board pulses its first tile. When no winning order is found (the position is lost, or the
// search ran out of budget) it points at the move that keeps the most options open.
#include <functional>
#include <vector>

#include "board/icon_cell_view.h"
#include "engine/component.h"
#include "flow/level_generator.h"
#include "flow/level_generator_instance.h"

namespace solver {

// Which free tile to take from a position, given as the solver sees it: every tile still on
// the board with its world position and icon, whether it is free, and the tray's icons.
// Returns an index into `positions`, or -1 when there is no move worth showing.
struct HintPosition {
    std::vector<engine::Vec3> positions;
    std::vector<int> icons;
    std::vector<bool> free;
    std::vector<int> tray;
    int slots = 7;
};
int HintedTile(const HintPosition& position, long long nodeBudget);

class Hint : public engine::Component {
  public:
    GameComponents::LevelGeneratorInstance* levelGenerator = nullptr;
    long long nodeBudget = 200'000;
    float period = 0.8f;
    float amount = 0.22f;
    // The H key asks for a hint through this, so it is counted like the button.
    std::function<void()> onKey;

    // Whether a hint can be given now: a board in play, tiles left, the tray not full and
    // nothing flying back to the board.
    bool CanHint() const;
    // Finds the tile and starts its pulse; false when there was nothing to show.
    bool Show();
    // The tile pulsing now, or null.
    GameComponents::IconCellView* Hinted() const { return _tile.Get(); }

  protected:
    void Update() override;

  private:
    void Stop();

    engine::Ref<GameComponents::IconCellView> _tile;
    int _icon = -1;
    int _trayCount = 0;
};

}  // namespace solver
