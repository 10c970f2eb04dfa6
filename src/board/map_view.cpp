/*
 * Runs one board from set-up to win or loss. Init loads the level, lets child components prepare
 * the tiles, lists them, deals icons and wires taps. From then on tiles move between the board and
 * the tray, and each tile's shown notice keeps `_showing` and `_shownCount` in step, so lookups
 * read the board's own list instead of the tree. CheckCanCollectStatus then works out which tiles
 * can be taken. The tray's events drive the rest: a finished destroy tests for a win, a finished
 * move for a loss, and a restored cell refreshes the free tiles.
 */
#include "board/map_view.h"

#include <algorithm>
#include <limits>

#include "board/bottom_tray_view.h"
#include "board/cell_in_tray.h"
#include "board/list_utilities.h"
#include "board/map_camera_view.h"
#include "board/map_shuffle_helper.h"
#include "core/log.h"

namespace GameComponents {

// The order matters: PreSetup must have placed the tiles before TrackTiles records their positions
// and the bounds are measured. The camera is fitted before it is handed out, and the icons are
// dealt before any Setup runs.
void MapView::Init(int levelIndex) {
    if (revived)
        revived->SetValue(false);
    if (bottomTrayView) {
        bottomTrayView->OnDestroyDone().Subscribe(this, &MapView::BottomTrayViewOnOnDestroyDone);
        bottomTrayView->OnMoveDone().Subscribe(this, &MapView::BottomTrayViewOnOnMoveDone);
        bottomTrayView->OnCellRestored().Subscribe(this, &MapView::BottomTrayViewOnOnCellRestored);
    }
    core::Log::Info("Init For LevelIndex:{0}", levelIndex);
    if (levelAndMapReader)
        _levelAndMapData = levelAndMapReader->GetData(levelIndex);
    int total = _levelAndMapData.mapData.TotalIcon();
    // Only logged: the deal is refused later, in FillBoard, which counts the tiles really showing
    // rather than those in the map data.
    if (total % 3 != 0)
        core::Log::Error("Something Wrong! Total Icon Count:{0}%3!=0", total);
    _currentLevelConfig = _levelAndMapData.levelConfig;
    InitPreSetup(_currentLevelConfig.map);
    TrackTiles();
    auto [mn, mx] = GetCellsBounds();
    if (mapCameraView)
        mapCameraView->Init({mn.x, mn.y}, {mx.x, mx.y});
    InitAnyNeedCamera();
    FillBoardFirstTime();
    InitCellClick();
    InitAllNeedSetup();
    CheckCanCollectStatus();
}

void MapView::InitPreSetup(int mapIndex) {
    for (INeedPreSetup* c : entity()->GetComponentsInChildren<INeedPreSetup>(false))
        c->PreSetup(mapIndex);
}

void MapView::InitAnyNeedCamera() {
    // Without a camera view, SetupCamera is still called, with null.
    engine::Camera* camera = mapCameraView ? mapCameraView->Cam() : nullptr;
    for (INeedCamera* c : entity()->GetComponentsInChildren<INeedCamera>(false))
        c->SetupCamera(camera);
}

void MapView::FillBoardFirstTime() {
    FillBoard(_currentLevelConfig.difficulty);
}

// Nine cells and two icons give 0,0,0,1,1,1,0,0,0 before the shuffle. An `iconCount` of 0 never
// wraps, so each triple gets an icon of its own. A remainder is dropped: ten cells give nine
// icons, so a caller that indexes by cell must pass a multiple of three.
std::vector<int> MapView::GetListIcon(int cellCount, int iconCount) {
    std::vector<int> icons;
    icons.reserve(static_cast<std::size_t>(std::max(cellCount, 0)));
    int a = 0;
    for (int group = 0; group < cellCount / 3; ++group) {
        icons.insert(icons.end(), 3, a);
        a = iconCount == 0 ? a + 1 : (a + 1) % iconCount;
    }
    ListUtilities::Shuffle(icons);
    return icons;
}

void MapView::FillBoard(int iconCount) {
    std::vector<IIconCellView*> cells = FindAllIconCellView(false);
    // Past this test the list holds exactly one icon per cell; otherwise the tiles keep the icons
    // they had.
    if (cells.size() % 3 != 0) {
        core::Log::Error("Cannot Fill Board While IconCount % 3 != 0");
        return;
    }
    std::vector<int> icons = GetListIcon(static_cast<int>(cells.size()), iconCount);
    for (std::size_t i = 0; i < cells.size(); ++i)
        cells[i]->SetIconIndex(icons[i]);
}

void MapView::InitCellClick() {
    for (IIconCellView* cell : GetActiveCellsView<IIconCellView>()) {
        cell->ClearEventOnTouch();
        // The handler holds its own copy of the `cell` pointer, so each tap reports the tile it
        // belongs to. Tiles inactive at this moment are not wired.
        cell->OnRequestCollect().Subscribe(this, [this, cell] { OnCellRequestCollect(cell); });
    }
}

void MapView::InitAllNeedSetup() {
    for (INeedSetup* c : entity()->GetComponentsInChildren<INeedSetup>(false))
        c->Setup();
}

void MapView::OnCellRequestCollect(IIconCellView* cell) {
    cell->SetColorAsActive();
    // The tile stays on the board when the tray refuses it. Once accepted, it is hidden before the
    // check, so that the tiles under it are judged without it.
    if (bottomTrayView && bottomTrayView->Add(cell)) {
        cell->Hide();
        CheckCanCollectStatus();
    }
}

std::vector<IIconCellView*> MapView::FindAllIconCellView(bool includeInactive) const {
    if (!_tracked)
        return entity()->GetComponentsInChildren<IIconCellView>(includeInactive);
    std::vector<IIconCellView*> out;
    out.reserve(includeInactive ? _tiles.size() : static_cast<std::size_t>(_shownCount));
    // Destroyed tiles stay in the list so that the indexes hold; they are skipped here through
    // their Ref.
    for (std::size_t i = 0; i < _tiles.size(); ++i)
        if ((includeInactive || _showing[i]) && TileAlive(i))
            out.push_back(_tiles[i]);
    return out;
}

int MapView::GetCellCount() const {
    if (!_tracked)
        return static_cast<int>(GetActiveCellsView<ICellView>().size());
    return _shownCount;
}

void MapView::TrackTiles() {
    // The old handlers carry indexes into the old list, so they are removed before that list is
    // replaced.
    for (std::size_t i = 0; i < _tiles.size(); ++i)
        if (TileAlive(i))
            _tiles[i]->OnShownChanged().Unsubscribe(this);
    _tiles = entity()->GetComponentsInChildren<IIconCellView>(true);
    _tileComponents.clear();
    _tilePositions.clear();
    // Everything starts as not showing, so the OnTileShownChanged call for each tile below counts
    // every showing tile once.
    _showing.assign(_tiles.size(), 0);
    _shownCount = 0;
    _cover = {};
    for (std::size_t i = 0; i < _tiles.size(); ++i) {
        auto* c = dynamic_cast<engine::Component*>(_tiles[i]);
        _tileComponents.emplace_back(c);
        _tilePositions.push_back(_tiles[i]->LocalPosition());
        _tiles[i]->OnShownChanged().Subscribe(this, [this, i] { OnTileShownChanged(i); });
        OnTileShownChanged(i);
    }
    _tracked = true;
}

void MapView::OnTileShownChanged(std::size_t tile) {
    // Asks the entity itself, so a tile under an inactive parent does not count as showing. A
    // repeated notice returns early, which keeps `_shownCount` from moving twice for one change.
    const bool now = TileAlive(tile) && _tileComponents[tile]->entity()->activeInHierarchy();
    if (now == static_cast<bool>(_showing[tile]))
        return;
    _showing[tile] = now ? 1 : 0;
    _shownCount += now ? 1 : -1;
}

void MapView::ShowCell(IIconCellView* cellView) {
    cellView->Show();
}

MapView::Position MapView::CurrentPosition() const {
    Position p;
    std::vector<IIconCellView*> cells = FindAllIconCellView(true);
    std::vector<std::pair<int, int>> taken;  // (order taken, tile)
    std::vector<CellInTray*> tray =
        bottomTrayView ? bottomTrayView->GetListCellInTray() : std::vector<CellInTray*>{};
    for (std::size_t i = 0; i < cells.size(); ++i) {
        p.icons.push_back(cells[i]->IconIndex());
        p.onBoard.push_back(cells[i]->Showing());
        for (CellInTray* c : tray)
            // A triple on its way out is gone already.
            if (c->CellInBoardView() == cells[i] && !c->Destroying)
                taken.push_back({c->AddIndex, static_cast<int>(i)});
    }
    // Sorting the pairs puts the tray in the order taken: (7, tile 4) and (5, tile 2) become 2, 4.
    std::sort(taken.begin(), taken.end());
    for (auto [order, tile] : taken)
        p.tray.push_back(tile);
    return p;
}

// Every test comes before the first SetIconIndex, which is how a refusal leaves the board as it
// was.
bool MapView::RestorePosition(const Position& position) {
    std::vector<IIconCellView*> cells = FindAllIconCellView(true);
    const std::size_t n = cells.size();
    if (position.icons.size() != n || position.onBoard.size() != n || !bottomTrayView ||
        position.tray.size() > bottomTrayView->slotViews.size())
        return false;
    std::vector<int> dealt, saved = position.icons;
    for (IIconCellView* cell : cells)
        dealt.push_back(cell->IconIndex());
    // Sorted copies compare how many tiles each icon has, not where they lie: a deal of
    // 0,0,0,1,1,1 accepts 1,0,1,0,0,1 but refuses 0,0,0,0,1,1.
    std::sort(dealt.begin(), dealt.end());
    std::sort(saved.begin(), saved.end());
    if (dealt != saved)
        return false;
    // A tile the fresh board does not show (a pooled one) is nowhere in a position of it.
    for (std::size_t i = 0; i < n; ++i)
        if (!cells[i]->Showing() && position.onBoard[i])
            return false;
    std::vector<bool> inTray(n, false);
    for (int t : position.tray) {
        // Refuses an index out of range, a tile also marked as on the board, one listed twice, and
        // one not showing. The negative test must come first, before the index is used.
        if (t < 0 || static_cast<std::size_t>(t) >= n || position.onBoard[t] || inTray[t] ||
            !cells[t]->Showing())
            return false;
        inTray[t] = true;
    }
    // Icons go on first, so the tray receives tiles that already carry their saved icon.
    for (std::size_t i = 0; i < n; ++i)
        cells[i]->SetIconIndex(position.icons[i]);
    for (int t : position.tray) {
        cells[t]->SetColorAsActive();
        bottomTrayView->Add(cells[t]);
        cells[t]->Hide();
    }
    // A tile neither on the board nor in the tray has left the game, as a cleared triple does.
    for (std::size_t i = 0; i < n; ++i)
        if (!position.onBoard[i] && !inTray[i])
            cells[i]->Hide();
    CheckCanCollectStatus();
    return true;
}

void MapView::BuildCover() {
    std::vector<bool> shown;
    // A destroyed tile is passed on as not shown, so the loop below leaves its pointer alone.
    for (std::size_t i = 0; i < _tiles.size(); ++i)
        shown.push_back(TileAlive(i) && _tileComponents[i]->entity()->activeInHierarchy());
    _cover.Build(_tilePositions, shown);
    for (std::size_t i = 0; i < _tiles.size(); ++i)
        if (_cover.IsShown(i))
            _tiles[i]->SetCanCollect(_cover.IsFree(i));
}

void MapView::CheckCanCollectStatus() {
    // A tile that went or moved (a new deal built in place) means building anew.
    bool same = _tracked && !_tiles.empty();
    // TileAlive is tested before the pointer is used, and the loop stops at the first difference.
    for (std::size_t i = 0; same && i < _tiles.size(); ++i)
        same = TileAlive(i) && _tiles[i]->LocalPosition() == _tilePositions[i];
    if (!same)
        TrackTiles();
    // A size that differs from the tile list means the cover has not been built for this list yet.
    if (!same || _cover.size() != _tiles.size()) {
        BuildCover();
        return;
    }
    // Only the tiles that came or went, and those they cover, can change their answer.
    _touched.clear();
    for (std::size_t i = 0; i < _tiles.size(); ++i) {
        if (!_cover.SetShown(i, _tileComponents[i]->entity()->activeInHierarchy()))
            continue;
        _touched.push_back(i);
        _touched.insert(_touched.end(), _cover.CoveredBegin(i), _cover.CoveredEnd(i));
    }
    // Answers are read only after every change has been entered, so a tile whose covers left
    // together is judged once both are gone. A tile listed twice just gets the same answer again.
    for (std::size_t i : _touched)
        if (_cover.IsShown(i))
            _tiles[i]->SetCanCollect(_cover.IsFree(i));
}

std::pair<engine::Vec3, engine::Vec3> MapView::GetCellsBounds() const {
    std::vector<ICellView*> cells = GetActiveCellsView<ICellView>();
    // Returning here keeps the infinite starting values below from reaching the camera.
    if (cells.empty()) {
        core::Log::Error("Cannot Get Cells Bounds Because Cannot find any cells!");
        return {{0, 0, 0}, {0, 0, 0}};
    }
    float inf = std::numeric_limits<float>::infinity();
    float minX = inf, minY = inf, maxX = -inf, maxY = -inf;
    for (ICellView* cell : cells) {
        engine::Vec3 p = cell->LocalPosition();
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    // Positions are tile centres, so half a tile is added on each side: centres from (0, 0) to (3,
    // 5) give (-0.5, -0.5) to (3.5, 5.5). The depth is fixed and does not follow the tiles.
    float half = IconSize / 2.0f;
    return {{minX - half, minY - half, -half}, {maxX + half, maxY + half, half}};
}

// A tile on its way back to the board is not yet shown there, but the level is not over.
void MapView::CheckWin() {
    if (FindAllIconCellView(false).empty() && bottomTrayView && bottomTrayView->IsEmpty() &&
        !bottomTrayView->Restoring())
        DoWin();
}

void MapView::DoWin() {
    core::Log::Info("Win");
    _onWin.Raise();
}

// A full tray is no loss while a triple is being destroyed or can still be, since that frees
// slots.
void MapView::TryCheckLose() {
    if (bottomTrayView && bottomTrayView->IsFull() && !bottomTrayView->IsDestroying() &&
        !bottomTrayView->CanDestroy())
        _onLose.Raise();
}

// Hiding the board ends a continue where it waits; a later continue must not be refused.
void MapView::OnDisable() {
    // Disabling only this component, with its entity still active, leaves the flag alone.
    if (!entity()->activeInHierarchy())
        _reviving = false;
}

void MapView::ReviveGame() {
    if (_reviving) {
        core::Log::Error("Cannot Call Revive Game While Reviving!");
        return;
    }
    if (!bottomTrayView)
        return;
    StartTask(IeReviveGame());
}

// Waits out any destroy, sends the tray's cells back one at a time until RestoreLastCell returns
// false, then shuffles. `revived` is set last, when the board is ready for play again.
engine::Task MapView::IeReviveGame() {
    BottomTrayView* tray = bottomTrayView;
    std::function<bool()> notDestroying = [tray] { return !tray->IsDestroying(); };
    co_await engine::WaitUntil{notDestroying};
    co_await engine::WaitSeconds{0.35f};
    _reviving = true;
    bool restored = true;
    while (restored) {
        restored = tray->RestoreLastCell();
        CheckCanCollectStatus();
        co_await engine::WaitSeconds{0.1f};
    }
    std::function<bool()> settled = [tray] {
        return !tray->Moving() && tray->RestoringCount() <= 0;
    };
    // The shuffle deals only among tiles showing on the board, so the last ones must have landed
    // first.
    co_await engine::WaitUntil{settled};
    CheckCanCollectStatus();
    co_await engine::WaitSeconds{0.5f};
    // Predicates capture plain pointers only: g++ 12 may destroy a co_await operand twice.
    _reviveShuffleDone = false;
    // The flag is cleared before this call, because a true left by an earlier continue would end
    // the wait below at once.
    ShuffleBoard([this] { _reviveShuffleDone = true; });
    std::function<bool()> isShuffled = [this] { return _reviveShuffleDone; };
    co_await engine::WaitUntil{isShuffled};
    _reviving = false;
    if (revived)
        revived->SetValue(true);
}

void MapView::ShuffleBoard(std::function<void()> callBack) {
    if (!mapShuffleHelper)
        return;
    // The caller's function is copied into the handler, since it runs frames later, and it comes
    // before `onShuffleDone`.
    mapShuffleHelper->ShuffleBoard([this, callBack] {
        if (callBack)
            callBack();
        onShuffleDone.Invoke();
    });
}

void MapView::Undo() {
    // The event fires only when the tray reports a cell given back; the free tiles are refreshed
    // through OnCellRestored.
    if (bottomTrayView && bottomTrayView->RestoreLastAddedCell())
        onUndoDone.Invoke();
}

}  // namespace GameComponents
