#include "toasts/toast_view.h"

#include "engine/entity.h"
#include "engine/ui.h"

namespace Packs {

void ToastView::ShowToast(const std::string& message) {
    if (!toastMessageView)
        return;
    if (!_pooler)
        _pooler = std::make_unique<Pooler>();
    engine::Entity* place = toastMessageView->entity();
    ToastMessageView* view = _pooler->GetObj(toastMessageView, place->parent());
    if (!view)
        return;
    view->transform().SetLocalScale({1, 1, 1});
    // Toasts share one place: the newest is drawn over those still showing, even when the
    // pool hands out an object that lies before them.
    view->entity()->SetAsLastSibling();
    view->Setup(message);
    view->transform().SetLocalPosition(place->transform().localPosition());
    // Interface nodes are placed by their rectangles; the copy lies on the template's.
    auto* from = place->GetComponent<engine::RectTransform>();
    auto* to = view->entity()->GetComponent<engine::RectTransform>();
    if (from && to)
        to->anchoredPosition = from->anchoredPosition;
}

}  // namespace Packs
