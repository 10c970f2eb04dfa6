/*
 * Collects the popups among this entity's direct children, shuts them, opens the default one and
 * then answers requests for popups. A request carries a template entity: a child with the same
 * name is reused, otherwise the template is copied under this entity. Requests come straight to
 * GetPopup or through the popup event channel, and either way Init has begun before the lookup.
 */
#include "screens/popup_manager.h"

#include "engine/entity.h"

namespace Packs {

std::string PopupManager::SimpleName(const std::type_info& type) {
    std::string full = engine::DemangledName(type);
    auto dot = full.rfind('.');
    return dot == std::string::npos ? full : full.substr(dot + 1);
}

void PopupManager::Init() {
    if (_init)
        return;
    // Set before the children are visited, so a GetPopup call made from a popup's own Init does
    // not start this pass again.
    _init = true;
    for (engine::Entity* child : entity()->children()) {
        auto* popup = child->GetComponent<Popup>();
        if (!popup)
            continue;
        _listPopup.push_back(popup);
        popup->Init();
        popup->EventOnClose.Subscribe(this, &PopupManager::OnPopupClose);
        popup->EventOnOpen.Subscribe(this, &PopupManager::OnPopupOpen);
    }
    for (Popup* p : _listPopup)
        p->CloseImmediately();
    if (defaultPopup)
        defaultPopup->Open();
    // Joined last, when the list is filled, so a request through the channel can be matched
    // against every child popup.
    if (popupEvent) {
        popupEvent->SetPopupManager(this);
        popupEvent->OnCallShowPopup.Subscribe(this, &PopupManager::PopupEventOnOnCallShowPopup);
    }
}

Popup* PopupManager::GetPopup(engine::Entity* templ) {
    if (!_init)
        Init();
    if (templ == nullptr)
        return nullptr;
    for (Popup* p : _listPopup)
        if (p->entity()->name == templ->name)
            return p;
    return GeneratePopup(templ->GetComponent<Popup>());
}

Popup* PopupManager::GeneratePopup(Popup* popup) {
    if (popup == nullptr)
        return nullptr;
    engine::Entity* source = popup->entity();
    engine::Vec3 localPosition = source->transform().localPosition();
    engine::Entity* copy = world().Instantiate(source, entity());
    if (copy == nullptr)
        return nullptr;
    copy->transform().SetLocalPosition(localPosition);
    copy->name = source->name;
    copy->transform().SetLocalScale({1, 1, 1});
    auto* generated = copy->GetComponent<Popup>();
    if (!generated)
        return nullptr;
    generated->Init();
    generated->Close();
    return generated;
}

std::vector<Popup*> PopupManager::GetShowingPopup() const {
    std::vector<Popup*> out;
    for (Popup* p : _listPopup)
        if (p->Showing())
            out.push_back(p);
    return out;
}

// The highest sibling index wins: of two showing popups at 2 and 5, the one at 5 is returned. Null
// when none shows.
Popup* PopupManager::TopShowingPopup() const {
    Popup* top = nullptr;
    for (Popup* p : GetShowingPopup())
        if (!top || p->entity()->GetSiblingIndex() > top->entity()->GetSiblingIndex())
            top = p;
    return top;
}

void PopupManager::PopupEventOnOnCallShowPopup(engine::Entity* templ) {
    if (Popup* p = GetPopup(templ))
        p->Open();
}

void PopupManager::OnDestroy() {
    // The channel is an asset that can outlive this manager, so it must not keep a handler into
    // it.
    if (popupEvent)
        popupEvent->OnCallShowPopup.Unsubscribe(this, &PopupManager::PopupEventOnOnCallShowPopup);
}

}  // namespace Packs
