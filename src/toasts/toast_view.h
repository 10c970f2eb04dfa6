#pragma once
// Where toasts appear: each message gets a pooled copy of the template, laid where it lies.
#include <memory>
#include <string>

#include "engine/component.h"
#include "screens/pooler.h"
#include "toasts/toast_message_view.h"

namespace Packs {

class ToastView : public engine::Component {
  public:
    ToastMessageView* toastMessageView = nullptr;  // template

    void ShowToast(const std::string& message);

  private:
    std::unique_ptr<Pooler> _pooler;
};

}  // namespace Packs
