#pragma once
// The row of slots under the board. Collected tiles fly in and stand beside tiles of their
// icon; a triple at rest is removed; tiles can be sent back to the board for the helps.
#include <vector>

#include "board/board_interfaces.h"
#include "board/cell_in_tray.h"
#include "board/slot_view.h"
#include "engine/component.h"
#include "engine/event.h"
#include "engine/particles.h"
#include "engine/task.h"
#include "screens/pooler.h"

namespace GameComponents {

class MapView;
class MapCameraView;

class BottomTrayView : public engine::Component, public INeedSetup {
  public:
    MapView* mapView = nullptr;
    MapCameraView* cameraView = nullptr;
    engine::ParticleSystem* particleDestroy = nullptr;
    float space = 0;
    CellInTray* cellInTrayTemplate = nullptr;
    std::vector<SlotView*> slotViews;
    float cellMaxSpeed = 0;
    float cellMinSpeed = 0;
    float cellSpeedPercentByDistance = 0;
    engine::BoundEvent<> eventOnDestroyDone;
    engine::BoundEvent<> eventOnStartDestroy;
    engine::BoundEvent<> eventOnCellAdded;

    engine::Event<>& OnMoveDone() { return _onMoveDone; }
    engine::Event<>& OnDestroyDone() { return _onDestroyDone; }
    engine::Event<>& OnCellRestored() { return _onCellRestored; }

    void Setup() override;
    bool Add(IIconCellView* iconCellView);

    bool IsFull() const { return _listCells.size() >= slotViews.size(); }
    bool IsEmpty() const { return _listCells.empty(); }
    bool IsDestroying() const;
    bool Moving() const { return _moving; }
    bool Restoring() const { return _restoringCount > 0; }
    int RestoringCount() const { return _restoringCount; }
    bool CanDestroy() const { return !GetIndexesNeedDestroy().empty(); }
    std::vector<CellInTray*> GetListCellInTray() const { return _listCells; }

    bool RestoreLastCell();
    bool RestoreLastAddedCell();
    bool RestoreCell(CellInTray* cellInTray);

    // One step of the motion rule; false when the tile is left where it was.
    bool UpdatePositionForCell(CellInTray* cell, engine::Vec3 target) const;

  protected:
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void PlaceUnderBoard();
    void TryCheckDestroy();
    std::vector<int> GetIndexesNeedDestroy() const;
    void DestroyIndex(int icon);
    engine::Task IeDestroy(std::vector<CellInTray*> cells);
    engine::Task IeRestoreCell(CellInTray* cellInTray);

    std::vector<CellInTray*> _listCells;
    int _addIndex = 0;
    Packs::Pooler _pooler;
    bool _needCheckDestroy = false;
    bool _followsCamera = false;
    bool _moving = false;
    int _restoringCount = 0;
    std::vector<CellInTray*> _cellsRestoring;  // the tiles behind `_restoringCount`
    engine::Event<> _onMoveDone;
    engine::Event<> _onDestroyDone;
    engine::Event<> _onCellRestored;
};

}  // namespace GameComponents
