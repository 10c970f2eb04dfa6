#include "saved_data/saved_bool_object_view.h"

namespace Packs {

void SavedBoolObjectView::OnEnable() {
    target->OnDataChanged.Subscribe(this, &SavedBoolObjectView::UpdateView);
    UpdateView(target->Value());
}

void SavedBoolObjectView::OnDisable() {
    target->OnDataChanged.Unsubscribe(this, &SavedBoolObjectView::UpdateView);
}

void SavedBoolObjectView::UpdateView(bool value) {
    if (value)
        onActive.Invoke();
    else
        onInactive.Invoke();
}

}  // namespace Packs
