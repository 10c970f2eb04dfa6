#pragma once
// A dialog: shown by activating its entity, closed after an optional close animation.
#include <functional>

#include "engine/component.h"
#include "engine/event.h"

namespace Packs {

class Popup : public engine::Component {
  public:
    engine::BoundEvent<> onOpen;
    engine::BoundEvent<> onClosed;
    float animCloseTime = 0;
    engine::BoundEvent<> triggerAnimClose;
    engine::Event<> EventOnClose;
    engine::Event<> EventOnOpen;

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
    engine::Task IeClose(std::function<void()> actionClosed);
    bool _closing = false;
};

}  // namespace Packs
