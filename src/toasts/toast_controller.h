#pragma once
// The scene's end of the toast channel: while enabled, it hands every message to its view.
#include <string>

#include "engine/component.h"
#include "toasts/toast_event.h"
#include "toasts/toast_view.h"

namespace Packs {

class ToastController : public engine::Component {
  public:
    ToastEvent* toastEvent = nullptr;
    ToastView* toastView = nullptr;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void ToastEventOnEventShowToast(std::string message);
};

}  // namespace Packs
