/*
 * Keeps collected tiles in a row, slides them to their slots and clears triples. A new tile joins
 * its own kind in the list; each frame the tiles move towards the slot matching their place, and
 * triples are looked for only once all are still. Clearing and giving back run as tasks over
 * several frames; cells are marked or listed meanwhile, so that OnDisable can settle them if the
 * tray is hidden. Setup must run for the tray to follow the camera.
 */
#include "board/bottom_tray_view.h"

#include <algorithm>
#include <cmath>

#include "board/map_camera_view.h"
#include "board/map_view.h"
#include "core/log.h"
#include "engine/entity.h"

namespace GameComponents {

namespace {
constexpr int kBurstParticles = 15;
constexpr float kDestroySeconds = 0.35f;
// A shorter step is not taken, and the cell counts as at rest.
constexpr float kMinMove = 0.001f;
}  // namespace

void BottomTrayView::Setup() {
    if (!cameraView)
        return;
    PlaceUnderBoard();
    // The camera refits whenever the window changes shape; a tray left where the first fit put
    // it would drift off the screen or under the buttons.
    if (!_followsCamera) {
        _followsCamera = true;
        cameraView->OnFitted().Subscribe(this, &BottomTrayView::PlaceUnderBoard);
    }
}

void BottomTrayView::PlaceUnderBoard() {
    engine::Vec2 mn = cameraView->Min(), mx = cameraView->Max();
    // With a view from y 0 to 10, a bottom padding share of 0.2 and `space` at -0.75, y becomes 10
    // * 0.2 - 0.75 = 1.25.
    transform().SetLocalPosition(
        {(mn.x + mx.x) / 2, mn.y + (mx.y - mn.y) * cameraView->PaddingBotPercent() + space, 0});
}

void BottomTrayView::OnDestroy() {
    if (_followsCamera && cameraView)
        cameraView->OnFitted().Unsubscribe(this, &BottomTrayView::PlaceUnderBoard);
}

bool BottomTrayView::Add(IIconCellView* iconCellView) {
    if (IsFull())
        return false;
    CellInTray* cell = _pooler.GetObj(cellInTrayTemplate, entity());
    cell->Show(iconCellView);
    // Grouping by icon loses the order of arrival; this running number keeps it for
    // RestoreLastAddedCell.
    cell->AddIndex = _addIndex++;
    int icon = iconCellView->IconIndex();
    // Searching from the back finds the last tile of the same kind, and `base()` is the place just
    // after it: adding A to A B A C gives A B A A C. With no match the tile goes to the end.
    auto at = _listCells.end();
    for (auto it = _listCells.rbegin(); it != _listCells.rend(); ++it) {
        if ((*it)->IconIndex() == icon) {
            at = it.base();
            break;
        }
    }
    _listCells.insert(at, cell);
    _needCheckDestroy = true;
    eventOnCellAdded.Invoke();
    return true;
}

bool BottomTrayView::IsDestroying() const {
    return std::any_of(_listCells.begin(), _listCells.end(),
                       [](const CellInTray* c) { return c->Destroying; });
}

// Takes one step per call, longer when far away, and returns false once at rest. With speeds 0.18,
// 0.04 and 0.5, distance 32 gives 8 * 0.18 = 1.44, capped to 0.5; distance 1 gives 0.18; distance
// 0.01 gives about 0.011, raised to 0.04, which reaches past the target and so lands exactly on
// it.
bool BottomTrayView::UpdatePositionForCell(CellInTray* cell, engine::Vec3 target) const {
    engine::Vec3 p = cell->transform().position();
    float d = engine::Vec3::Distance(p, target);
    engine::Vec3 next = p;
    if (d != 0) {
        float step = std::min(
            std::max(std::pow(d, 0.6f) * cellSpeedPercentByDistance, cellMinSpeed), cellMaxSpeed);
        if (step >= 0 && d * d <= step * step)
            next = target;
        else
            next = p + (target - p) / d * step;
    }
    if (engine::Vec3::Distance(p, next) >= kMinMove) {
        cell->transform().SetPosition(next);
        return true;
    }
    return false;
}

void BottomTrayView::Update() {
    bool anyMoved = false;
    for (std::size_t i = 0; i < _listCells.size() && i < slotViews.size(); ++i) {
        CellInTray* cell = _listCells[i];
        bool moved = UpdatePositionForCell(cell, slotViews[i]->transform().position());
        if (moved)
            anyMoved = true;
        else if (cell->NeedPlayPlaceAnimation) {
            cell->PlayAnimationPlace();
            cell->NeedPlayPlaceAnimation = false;
        }
    }
    bool wasMoving = _moving;
    _moving = anyMoved;
    // Raised once, on the frame the row comes to rest. The triple check waits for the same
    // stillness, so a third tile lands before its triple goes.
    if (wasMoving && !_moving)
        _onMoveDone.Raise();
    if (!_moving && _needCheckDestroy) {
        _needCheckDestroy = false;
        TryCheckDestroy();
    }
}

void BottomTrayView::TryCheckDestroy() {
    for (int icon : GetIndexesNeedDestroy())
        DestroyIndex(icon);
}

// Lists each kind once, in order of first appearance, leaving out cells already being cleared: 4 4
// 4 7 7 gives just 4.
std::vector<int> BottomTrayView::GetIndexesNeedDestroy() const {
    std::vector<int> icons;
    std::vector<int> counts;
    for (const CellInTray* c : _listCells) {
        if (c->Destroying)
            continue;
        auto it = std::find(icons.begin(), icons.end(), c->IconIndex());
        if (it == icons.end()) {
            icons.push_back(c->IconIndex());
            counts.push_back(1);
        } else {
            ++counts[static_cast<std::size_t>(it - icons.begin())];
        }
    }
    std::vector<int> out;
    for (std::size_t i = 0; i < icons.size(); ++i)
        if (counts[i] > 2)
            out.push_back(icons[i]);
    return out;
}

void BottomTrayView::DestroyIndex(int icon) {
    std::vector<CellInTray*> cells;
    for (CellInTray* c : _listCells) {
        if (c->Destroying || c->IconIndex() != icon)
            continue;
        cells.push_back(c);
        if (cells.size() == 3)
            break;
    }
    if (cells.size() != 3)
        core::Log::Error("Something Wrong!: {0}", cells.size());
    // Marked before the task starts, so later checks and the last-cell restores pass these cells
    // over.
    for (CellInTray* c : cells)
        c->Destroying = true;
    StartTask(IeDestroy(cells));
}

// The vector is taken by value because the task outlives DestroyIndex, whose local it comes from.
// The cells stay listed during the wait, so their neighbours close the gap only afterwards.
engine::Task BottomTrayView::IeDestroy(std::vector<CellInTray*> cells) {
    eventOnStartDestroy.Invoke();
    for (CellInTray* c : cells) {
        c->PlayAnimationDestroy();
        if (particleDestroy) {
            particleDestroy->transform().SetPosition(c->transform().position());
            particleDestroy->Emit(kBurstParticles);
        }
    }
    co_await engine::WaitSeconds{kDestroySeconds};
    for (CellInTray* c : cells) {
        c->Destroying = false;
        c->Inactive();
        c->NeedPlayPlaceAnimation = true;
        auto it = std::find(_listCells.begin(), _listCells.end(), c);
        if (it != _listCells.end())
            _listCells.erase(it);
    }
    _onDestroyDone.Raise();
    eventOnDestroyDone.Invoke();
}

bool BottomTrayView::RestoreLastCell() {
    for (auto it = _listCells.rbegin(); it != _listCells.rend(); ++it) {
        if ((*it)->Destroying)
            continue;
        StartTask(IeRestoreCell(*it));
        return true;
    }
    core::Log::Warning("Cannot Find Any Cell To Restore");
    return false;
}

// Goes by arrival, where RestoreLastCell goes by place: if the row is 4 4 7 and the second 4 came
// last, this returns that 4 and RestoreLastCell the 7.
bool BottomTrayView::RestoreLastAddedCell() {
    CellInTray* best = nullptr;
    for (CellInTray* c : _listCells)
        if (!c->Destroying && (!best || c->AddIndex > best->AddIndex))
            best = c;
    if (!best) {
        core::Log::Warning("Cannot Find Any Cell To Restore");
        return false;
    }
    StartTask(IeRestoreCell(best));
    return true;
}

bool BottomTrayView::RestoreCell(CellInTray* cellInTray) {
    StartTask(IeRestoreCell(cellInTray));
    return true;
}

// Leaving the list first stops Update from pulling the cell back to a slot while it flies, and
// lets the others close up. `_cellsRestoring` holds it meanwhile for OnDisable. The target is read
// once, at the start.
engine::Task BottomTrayView::IeRestoreCell(CellInTray* cellInTray) {
    ++_restoringCount;
    _cellsRestoring.push_back(cellInTray);
    auto it = std::find(_listCells.begin(), _listCells.end(), cellInTray);
    if (it != _listCells.end())
        _listCells.erase(it);
    IIconCellView* boardCell = cellInTray->CellInBoardView();
    engine::Vec3 b = boardCell->GetWorldPosition();
    engine::Vec3 target{b.x, b.y, 0};
    while (UpdatePositionForCell(cellInTray, target))
        co_await engine::NextFrame{};
    if (mapView)
        mapView->ShowCell(boardCell);
    cellInTray->Inactive();
    --_restoringCount;
    std::erase(_cellsRestoring, cellInTray);
    _onCellRestored.Raise();
}

// Hiding the tray ends its frame tasks where they wait. What they would have finished is
// settled here, so that the tray comes back with no tile counted as flying, none lost
// between the tray and the board, and no triple marked as going that never goes.
void BottomTrayView::OnDisable() {
    if (entity()->activeInHierarchy())
        return;  // only switched off: the tasks go on
    for (CellInTray* cell : _cellsRestoring) {
        if (mapView && cell->CellInBoardView())
            mapView->ShowCell(cell->CellInBoardView());
        cell->Inactive();
    }
    _cellsRestoring.clear();
    _restoringCount = 0;
    for (CellInTray* cell : _listCells) {
        // The marked cells are still in the list, since the ended task never reached their
        // removal. Setting the check flag lets the next Update with a still row start their
        // clearing afresh.
        if (cell->Destroying) {
            cell->Destroying = false;
            _needCheckDestroy = true;
        }
    }
}

}  // namespace GameComponents
