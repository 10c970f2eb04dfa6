#include "toasts/toast_message_view.h"

namespace Packs {

void ToastMessageView::Setup(const std::string& message) {
    if (textView)
        textView->SetText(message);
    Active();
    StartTask(IeHide(showTime));
}

engine::Task ToastMessageView::IeHide(float seconds) {
    co_await engine::WaitSeconds{seconds};
    // Hidden, it is free for the next toast.
    Inactive();
}

}  // namespace Packs
