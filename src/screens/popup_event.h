#pragma once
// The channel through which anything that cannot hold the popup manager itself (buttons of
// other entities, shared assets) asks it for a popup.
#include "engine/event.h"
#include "engine/object.h"
#include "engine/world.h"

namespace Packs {

class PopupManager;

class PopupEvent : public engine::Asset {
  public:
    engine::Event<engine::Entity*> OnCallShowPopup;

    // The live manager; null before one has started and once it is destroyed.
    PopupManager* popupManager() const { return _popupManager.Get(); }
    void SetPopupManager(PopupManager* manager);

    void ShowPopup(engine::Entity* templ);
    void ClosePopup(engine::Entity* templ);

  private:
    engine::Ref<PopupManager> _popupManager;
};

}  // namespace Packs
