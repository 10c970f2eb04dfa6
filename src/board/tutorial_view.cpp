/*
 * Runs the tapping lesson as a coroutine started by PreSetup. It sorts the collectable tiles by
 * icon once, then loops: wait for the tray to rest, choose a target from the tray's contents, and
 * let a second coroutine show the hand until that tap is seen. The tray's OnDestroyDone event sets
 * doneTutorial, which the waits and the loop all test, so the lesson can end at any of these
 * points. The lesson also ends when no target is found.
 */
#include "board/tutorial_view.h"

#include <algorithm>
#include <memory>

#include "board/bottom_tray_view.h"
#include "board/cell_generator.h"
#include "board/map_view.h"

namespace GameComponents {

void TutorialView::PreSetup(int mapIndex) {
    // The limit itself still shows the lesson: with 0, map 0 has it and map 1 does not.
    if (mapIndex > maxMapIndexCanShowTutorial) {
        HideHand();
        return;
    }
    StartTask(IeUpdateTutorial());
}

void TutorialView::OnDestroy() {
    Unsubscribe();
}

void TutorialView::HideHand() {
    if (handTutorial)
        handTutorial->Hide();
}

void TutorialView::Unsubscribe() {
    // The tray may be gone before this view, so it is asked whether it lives before its event is
    // touched. Clearing the pointer makes repeated calls harmless.
    if (_tray && _tray->IsAlive())
        _tray->OnDestroyDone().Unsubscribe(this, &TutorialView::BottomTrayViewOnOnDestroyDone);
    _tray = nullptr;
}

engine::Task TutorialView::IeUpdateTutorial() {
    // By then the board has finished its start-up and marked the free tiles.
    for (int i = 0; i < 3; ++i)
        co_await engine::NextFrame{};

    _mapView = entity()->GetComponentInParent<MapView>();
    dict.clear();
    if (_mapView) {
        std::vector<Group> groups;
        for (IIconCellView* cell : _mapView->FindAllIconCellView(false)) {
            if (!cell->CanCollect())
                continue;
            int icon = cell->IconIndex();
            // A linear search keeps the groups in order of first appearance, which decides the
            // tile GetTarget offers first.
            auto it = std::find_if(groups.begin(), groups.end(),
                                   [icon](const Group& g) { return g.first == icon; });
            if (it == groups.end())
                groups.push_back({icon, {cell}});
            else
                it->second.push_back(cell);
        }
        // Free tiles with icons 4, 7, 4, 7, 7 form groups of two and three, and only the group for
        // 7 is kept.
        for (Group& g : groups)
            if (g.second.size() > 2)
                dict.push_back(std::move(g));
    }
    BottomTrayView* tray = _mapView ? _mapView->GetBottomTrayView() : nullptr;
    if (dict.empty() || !tray) {
        HideHand();
        co_await engine::NextFrame{};
        co_return;
    }

    // Reset before subscribing, so the result of an earlier run cannot end this one. Dropping the
    // old subscription first keeps a single one per view.
    doneTutorial = false;
    Unsubscribe();
    _tray = tray;
    tray->OnDestroyDone().Subscribe(this, &TutorialView::BottomTrayViewOnOnDestroyDone);

    auto doneOrAtRest = [this, tray] { return doneTutorial || !tray->Moving(); };
    engine::WaitUntil waitDoneOrAtRest{doneOrAtRest};
    std::function<bool()> doneCondition = [this] { return doneTutorial; };
    while (true) {
        if (doneTutorial)
            break;
        // GetTarget reads the tray's contents, so a tile still in flight must settle first. The
        // flag is tested again afterwards because the triple may have been removed during the
        // wait.
        co_await waitDoneOrAtRest;
        IIconCellView* target = GetTarget();
        if (doneTutorial || !target)
            break;
        engine::TaskHandle hand = StartTask(IeShowHandAt(_mapView, target, doneCondition));
        co_await hand;
    }
    HideHand();
    co_await engine::NextFrame{};
}

// Shows the hand for one tap. The condition is taken by value so that it lives in this coroutine's
// frame, where the pointer to it stays valid across both waits.
engine::Task TutorialView::IeShowHandAt(MapView* mapView, IIconCellView* target,
                                        std::function<bool()> doneCondition) {
    BottomTrayView* tray = mapView->GetBottomTrayView();
    // The waits hold pointers only, and are named: g++ 12 destroys a co_await temporary twice,
    // which frees a captured std::function twice.
    const std::function<bool()>* done = &doneCondition;
    auto atRest = [tray, done] { return !tray->Moving() || (*done)(); };
    engine::WaitUntil waitAtRest{atRest};
    co_await waitAtRest;
    if (handTutorial)
        handTutorial->Show(target->LocalPosition());
    // Until the player has tapped a tile and it flies to the tray, or the tutorial is done.
    auto tapped = [tray, done] { return tray->Moving() || tray->IsDestroying() || (*done)(); };
    engine::WaitUntil waitTapped{tapped};
    co_await waitTapped;
    HideHand();
}

// The result points into dict and holds only while dict is unchanged.
const TutorialView::Group* TutorialView::FindGroup(int icon) const {
    for (const Group& g : dict)
        if (g.first == icon)
            return &g;
    return nullptr;
}

IIconCellView* TutorialView::GetTarget() const {
    BottomTrayView* tray = _mapView ? _mapView->GetBottomTrayView() : nullptr;
    if (doneTutorial || !tray || tray->IsDestroying() || dict.empty())
        return nullptr;
    // An empty tray means a fresh start: the first tile of the first group. Otherwise the tray's
    // first tile fixes the icon, and a null result makes the caller end the lesson.
    if (tray->IsEmpty())
        return dict.front().second.front();
    std::vector<CellInTray*> cells = tray->GetListCellInTray();
    // The player may have taken a tile of an icon the hand never pointed at.
    const Group* group = FindGroup(cells.front()->IconIndex());
    if (!group)
        return nullptr;
    // The groups are not rebuilt after a tap, so each tile is asked whether it is still showing.
    // If the tray holds a 7, the first showing 7 in the group is next.
    for (IIconCellView* cell : group->second)
        if (cell->Showing())
            return cell;
    return nullptr;
}

TutorialView* BuildTutorialView(engine::World& world, engine::Entity* boardRoot,
                                const engine::Entity* tilesNode, int maxMapIndexCanShowTutorial) {
    engine::Entity* node = world.CreateEntity("Tutorial", boardRoot);
    if (tilesNode) {
        // These are local values, so the two spaces agree only when tilesNode also hangs directly
        // below boardRoot.
        node->transform().SetLocalPosition(tilesNode->transform().localPosition());
        node->transform().SetLocalRotation(tilesNode->transform().localRotation());
        node->transform().SetLocalScale(tilesNode->transform().localScale());
    }
    auto* view = node->AddComponent<TutorialView>();
    view->maxMapIndexCanShowTutorial = maxMapIndexCanShowTutorial;
    engine::Entity* hand = world.CreateEntity("HandTutorial", node);
    // Deactivated before the component is added, so the hand starts out hidden.
    hand->SetActive(false);
    view->handTutorial = hand->AddComponent<HandTutorial>();
    return view;
}

}  // namespace GameComponents
