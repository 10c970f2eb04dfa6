#pragma once
// A dialog: shown by activating its entity, closed after an optional close animation.
#include <functional>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/ui.h"

namespace Packs {

class Popup : public engine::Component {
  public:
    engine::BoundEvent<> onOpen;
    engine::BoundEvent<> onClosed;
    float animCloseTime = 0;
    engine::BoundEvent<> triggerAnimClose;
    engine::Event<> EventOnClose;
    engine::Event<> EventOnOpen;
    // What the keys do: Enter presses the default button (none: nothing); Escape closes the
    // popup when it has a way back (a result screen has none).
    engine::Button* defaultButton = nullptr;
    bool closeOnBack = false;

    virtual void Open();
    virtual void Close();
    virtual void Close(std::function<void()> actionClosed);
    virtual void Init() {}
    bool Showing() const;
    void CloseImmediately();
    bool closing() const { return _closing; }

  protected:
    virtual void OnOpen() {}
    virtual void OnClose() {}

  private:
    // The popup's buttons take presses only while it is open and not closing, so a quick
    // second press on a button that closes it does not act twice.
    void SetButtonsInteractable(bool value);
    engine::Task IeClose(std::function<void()> actionClosed);
    bool _closing = false;
};

}  // namespace Packs
