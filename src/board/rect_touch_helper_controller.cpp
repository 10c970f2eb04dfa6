/*
 * Turns the left mouse button into press, hold and release events for the listed touch areas. On a
 * press that is not over the interface, Update gathers the areas whose rectangle holds the
 * pointer, sorts them by distance and marks those reached as Pressing. That flag carries the press
 * to later frames: the release goes to the flagged areas wherever the pointer is by then, and the
 * closing loop sends the hold event to those still flagged.
 */
#include "board/rect_touch_helper_controller.h"

#include <algorithm>
#include <utility>

#include "board/rect_touch_helper.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace GameComponents {

void RectTouchHelperController::RemoveCollider(RectTouchHelper* collider) {
    auto it = std::find(_listColliders.begin(), _listColliders.end(), collider);
    // An area that is not listed is ignored. Erasing keeps the others in enabling order, which
    // settles ties in distance.
    if (it != _listColliders.end())
        _listColliders.erase(it);
}

bool RectTouchHelperController::IsMouseOverUi() const {
    engine::EventSystem* events = world().eventSystem();
    return events != nullptr && events->IsPointerOverInterface();
}

void RectTouchHelperController::Update() {
    const engine::Input& input = world().input;
    if (input.GetMouseButtonDown(0) && !IsMouseOverUi()) {
        struct Candidate {
            RectTouchHelper* helper;
            float distance;
        };
        // One camera sees most areas; each keeps the pointer's places for its areas.
        std::vector<std::pair<engine::Camera*, RectTouchHelper::PointerPlaces>> places;
        // The returned reference lasts only until the next camera is added, since growing the
        // vector may move its entries.
        auto placesFor = [&](engine::Camera* camera) -> RectTouchHelper::PointerPlaces& {
            for (auto& [c, p] : places)
                if (c == camera)
                    return p;
            places.emplace_back(camera,
                                RectTouchHelper::PointerPlaces(*camera, input.mousePosition));
            return places.back().second;
        };
        std::vector<Candidate> candidates;
        for (RectTouchHelper* h : _listColliders) {
            if (!h->IsCameraRendering())
                continue;
            RectTouchHelper::PointerPlaces& at = placesFor(h->CurrentCamera());
            if (!h->ContainsInParent(at.In(h->transform().parent())))
                continue;
            float d = h->DistanceToCamera();
            // A negative distance drops the area even when the pointer is within it.
            if (d >= 0)
                candidates.push_back({h, d});
        }
        std::stable_sort(
            candidates.begin(), candidates.end(),
            [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
        // Handlers may disable or destroy areas, so the loop walks references and not the live
        // list. With areas at distances 2, 5 and 9 where only the second blocks, those at 2 and 5
        // are pressed and 9 is not.
        std::vector<engine::Ref<RectTouchHelper>> snapshot;
        for (const Candidate& c : candidates)
            snapshot.emplace_back(c.helper);
        for (auto& ref : snapshot) {
            RectTouchHelper* h = ref.Get();
            if (!h)
                continue;
            h->Pressing = true;
            h->TriggerMouseDown();
            if (h->BlockOtherBehind())
                break;
        }
    }
    if (input.GetMouseButtonUp(0)) {
        std::vector<engine::Ref<RectTouchHelper>> snapshot;
        for (RectTouchHelper* h : _listColliders)
            if (h->Pressing)
                snapshot.emplace_back(h);
        for (auto& ref : snapshot) {
            RectTouchHelper* h = ref.Get();
            if (!h)
                continue;
            // Cleared before the events, so handlers see the press as over and the hold loop below
            // skips this area.
            h->Pressing = false;
            h->TriggerMouseUp();
            if (h->IsMouseInRect())
                h->TriggerMouseUpInsideButton();
            else
                h->TriggerMouseUpOutsideButton();
        }
    }
    // Indexed, with the size read on each pass, because a handler that changes the list would
    // invalidate iterators.
    for (std::size_t i = 0; i < _listColliders.size(); ++i)
        if (_listColliders[i]->Pressing)
            _listColliders[i]->UpdateOnMousePressing();
}

}  // namespace GameComponents
