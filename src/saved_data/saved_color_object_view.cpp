#include "saved_data/saved_color_object_view.h"

namespace Packs {

void SavedColorObjectView::OnEnable() {
    target->OnDataChanged.Subscribe(this, &SavedColorObjectView::TargetOnOnDataChanged);
    UpdateView();
}

void SavedColorObjectView::OnDisable() {
    target->OnDataChanged.Unsubscribe(this, &SavedColorObjectView::TargetOnOnDataChanged);
}

void SavedColorObjectView::TargetOnOnDataChanged(SerializedColor) {
    UpdateView();
}

void SavedColorObjectView::UpdateView() {
    updateColorCallback.Invoke(static_cast<engine::Color>(target->Value()));
}

}  // namespace Packs
