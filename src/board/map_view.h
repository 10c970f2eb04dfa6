#pragma once
// The board: builds its tiles from the level row and map, deals icons, wires taps to the
// tray, keeps the free-tile state, decides win and loss, and carries out the helps.
#include <functional>
#include <utility>
#include <vector>

#include "board/board_interfaces.h"
#include "board/cover_rule.h"
#include "board/level_and_map_reader.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/event.h"
#include "engine/task.h"
#include "saved_data/saved_data_object.h"

namespace GameComponents {

class BottomTrayView;
class MapCameraView;
class MapShuffleHelper;

class MapView : public engine::Component {
  public:
    // The icons of a deal: triples of `iconCount` icons in turn, shuffled.
    static std::vector<int> GetListIcon(int cellCount, int iconCount);
    static constexpr int IconSize = 1;

    MapCameraView* mapCameraView = nullptr;
    LevelAndMapReader* levelAndMapReader = nullptr;
    BottomTrayView* bottomTrayView = nullptr;
    MapShuffleHelper* mapShuffleHelper = nullptr;
    Packs::SavedDataBoolObject* revived = nullptr;
    engine::BoundEvent<> onUndoDone;
    engine::BoundEvent<> onShuffleDone;

    engine::Event<>& OnLose() { return _onLose; }
    engine::Event<>& OnWin() { return _onWin; }
    BottomTrayView* GetBottomTrayView() const { return bottomTrayView; }

    void Init(int levelIndex);

    // The board's tiles in the order of the tree below it, from the board's own list once its
    // tiles are dealt.
    std::vector<IIconCellView*> FindAllIconCellView(bool includeInactive) const;
    template <class T>
    std::vector<T*> GetActiveCellsView() const {
        return entity()->GetComponentsInChildren<T>(false);
    }
    // The tiles on the board now.
    int GetCellCount() const;

    void ShowCell(IIconCellView* cellView);
    // After tiles left the board or came back: which tiles are free now.
    void CheckCanCollectStatus();
    std::pair<engine::Vec3, engine::Vec3> GetCellsBounds() const;

    // Helps.
    void ReviveGame();
    void ShuffleBoard(std::function<void()> callBack);
    void Undo();
    void DoLose() { _onLose.Raise(); }

    // A position as a saved snapshot holds it, over every tile of the board in
    // FindAllIconCellView(true) order: each tile's icon, whether it is still on the board, and
    // the tiles in the tray in the order they were taken.
    struct Position {
        std::vector<int> icons;
        std::vector<bool> onBoard;
        std::vector<int> tray;
    };
    Position CurrentPosition() const;
    // Puts a freshly dealt board in `position`; false (and the board untouched) when the
    // position does not fit this board.
    bool RestorePosition(const Position& position);

    bool Reviving() const { return _reviving; }
    const LevelConfig& CurrentLevelConfig() const { return _currentLevelConfig; }
    const LevelAndMapReader::Data& LevelAndMapData() const { return _levelAndMapData; }

  protected:
    void OnDisable() override;

  private:
    void InitPreSetup(int mapIndex);
    void InitAnyNeedCamera();
    void FillBoardFirstTime();
    void FillBoard(int iconCount);
    void InitCellClick();
    void InitAllNeedSetup();
    void OnCellRequestCollect(IIconCellView* cell);

    void CheckAfterBoardChanged() { CheckCanCollectStatus(); }

    void BottomTrayViewOnOnDestroyDone() { CheckWin(); }
    void BottomTrayViewOnOnMoveDone() { TryCheckLose(); }
    void BottomTrayViewOnOnCellRestored() { CheckCanCollectStatus(); }
    void CheckWin();
    void DoWin();
    void TryCheckLose();

    engine::Task IeReviveGame();

    engine::Event<> _onLose;
    engine::Event<> _onWin;
    LevelConfig _currentLevelConfig;
    LevelAndMapReader::Data _levelAndMapData;
    bool _reviving = false;
    bool _reviveShuffleDone = false;
    // The board's own tiles (the tree's order below the board, the pooled ones included) with
    // the places they were dealt at, which of them are on the board, and what covers what
    // among them. The list is made when a deal has placed the tiles, so that looking at the
    // board never walks the tree.
    void TrackTiles();
    void BuildCover();
    void OnTileShownChanged(std::size_t tile);
    bool TileAlive(std::size_t tile) const { return _tileComponents[tile].Get() != nullptr; }
    bool _tracked = false;
    std::vector<IIconCellView*> _tiles;
    std::vector<engine::Ref<engine::Component>> _tileComponents;
    std::vector<engine::Vec3> _tilePositions;
    std::vector<char> _showing;  // as the tiles last said
    int _shownCount = 0;
    cover_rule::CoverCounts _cover;
    std::vector<std::size_t> _touched;
};

}  // namespace GameComponents
