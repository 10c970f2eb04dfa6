/*
 * Passes show requests to the subscribers of the event and close requests straight to the current
 * manager. Either request is dropped when there is no one to answer it.
 */
#include "screens/popup_event.h"

#include "screens/popup_manager.h"

namespace Packs {

void PopupEvent::SetPopupManager(PopupManager* manager) {
    _popupManager.Reset(manager);
}

void PopupEvent::ShowPopup(engine::Entity* templ) {
    if (OnCallShowPopup.Empty())
        return;
    OnCallShowPopup.Raise(templ);
}

void PopupEvent::ClosePopup(engine::Entity* templ) {
    PopupManager* manager = popupManager();
    if (manager == nullptr)
        return;
    if (Popup* p = manager->GetPopup(templ))
        p->Close();
}

}  // namespace Packs
