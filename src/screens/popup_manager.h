/*
 * Declares the component that registers dialogs, finds them and reports when one opens or closes.
 * Lookups run Init on demand, so callers need not wait for Awake. The typed lookup and the showing
 * queries walk the same registered list.
 */
#pragma once
// The one manager of the dialogs below it.
#include <string>
#include <vector>

#include "core/log.h"
#include "engine/component.h"
#include "engine/event.h"
#include "engine/world.h"
#include "screens/popup.h"
#include "screens/popup_event.h"

namespace Packs {

class PopupManager : public engine::Component {
  public:
    Popup* defaultPopup = nullptr;
    PopupEvent* popupEvent = nullptr;
    // Raised for opening and closing alike, so listeners query the showing popups to learn the
    // state. A popup that closes is already hidden by then.
    engine::Event<> OnPopupShowChanged;

    void Init();
    template <class T>
    T* GetPopup() {
        if (!_init)
            Init();
        // The first match in registration order wins, and derived classes match too: asking for
        // Popup itself returns the first one registered.
        for (Popup* p : _listPopup)
            if (auto* t = dynamic_cast<T*>(p))
                return t;
        core::Log::Error("Cannot Find Popup{0}", SimpleName(typeid(T)));
        return nullptr;
    }
    Popup* GetPopup(engine::Entity* templ);
    std::vector<Popup*> GetShowingPopup() const;
    // The showing popup drawn above the others (the last opened), or null.
    Popup* TopShowingPopup() const;
    const std::vector<Popup*>& registered() const { return _listPopup; }

  protected:
    void Awake() override { Init(); }
    void OnDestroy() override;

  private:
    static std::string SimpleName(const std::type_info& type);
    Popup* GeneratePopup(Popup* popup);
    void OnPopupOpen() { OnPopupShowChanged.Raise(); }
    void OnPopupClose() { OnPopupShowChanged.Raise(); }
    void PopupEventOnOnCallShowPopup(engine::Entity* templ);

    std::vector<Popup*> _listPopup;
    bool _init = false;
};

}  // namespace Packs
