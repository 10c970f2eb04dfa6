#include "saved_data/saved_string_object_view.h"

namespace Packs {

void SavedStringObjectView::OnEnable() {
    target->OnDataChanged.Subscribe(this, &SavedStringObjectView::TargetOnOnDataChanged);
    UpdateView();
}

void SavedStringObjectView::OnDisable() {
    target->OnDataChanged.Unsubscribe(this, &SavedStringObjectView::TargetOnOnDataChanged);
}

void SavedStringObjectView::TargetOnOnDataChanged(std::string) {
    UpdateView();
}

void SavedStringObjectView::UpdateView() {
    updateCallBack.Invoke(target->Value());
}

}  // namespace Packs
