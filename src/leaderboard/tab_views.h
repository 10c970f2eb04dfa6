#pragma once
// Tabs that look selected or not: one of a group is shown selected at a time.
#include <vector>

#include "engine/component.h"
#include "engine/entity.h"
#include "engine/event.h"
#include "engine/transform.h"

namespace Packs {

class ButtonTabView : public engine::Component {
  public:
    engine::Entity* groupActive = nullptr;
    engine::Entity* groupInactive = nullptr;
    engine::BoundEvent<ButtonTabView*> actionClick;

    void SetActive(bool active);
    void TriggerClick() { actionClick.Invoke(this); }
};

class ButtonsTabView : public engine::Component {
  public:
    std::vector<ButtonTabView*> buttonTabViews;

    // Selects the tab whose transform is `buttonTabView`; every other looks unselected.
    void FocusButton(engine::Transform* buttonTabView);
};

}  // namespace Packs
