#pragma once
// On the first maps a hand shows which tile to tap: a free tile of an icon that has at least
// three free tiles, then, one tap at a time, the further tiles of the icon the tray holds,
// until the first triple has been removed.
#include <functional>
#include <utility>
#include <vector>

#include "board/board_interfaces.h"

#include "board/hand_tutorial.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/task.h"
#include "engine/world.h"

namespace GameComponents {

class BottomTrayView;
class MapView;

class TutorialView : public engine::Component, public INeedPreSetup {
  public:
    // The highest 0-based map index that shows the tutorial.
    int maxMapIndexCanShowTutorial = 0;
    HandTutorial* handTutorial = nullptr;

    void PreSetup(int mapIndex) override;

    bool DoneTutorial() const { return doneTutorial; }

  protected:
    void OnDestroy() override;

  private:
    using Group = std::pair<int, std::vector<IIconCellView*>>;

    engine::Task IeUpdateTutorial();
    engine::Task IeShowHandAt(MapView* mapView, IIconCellView* target,
                              std::function<bool()> doneCondition);
    IIconCellView* GetTarget() const;
    const Group* FindGroup(int icon) const;
    void HideHand();
    void BottomTrayViewOnOnDestroyDone() { doneTutorial = true; }
    void Unsubscribe();

    bool doneTutorial = false;
    MapView* _mapView = nullptr;
    BottomTrayView* _tray = nullptr;
    // Icon index to that icon's free tiles, in order of each icon's first tile; built once.
    std::vector<Group> dict;
};

// Adds the tutorial below `boardRoot`: its node placed like `tilesNode`, so the hand and the
// tiles share one coordinate space, and a hidden hand under it.
TutorialView* BuildTutorialView(engine::World& world, engine::Entity* boardRoot,
                                const engine::Entity* tilesNode, int maxMapIndexCanShowTutorial);

}  // namespace GameComponents
