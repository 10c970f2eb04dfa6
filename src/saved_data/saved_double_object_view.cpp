#include "saved_data/saved_double_object_view.h"

#include <fmt/format.h>

namespace Packs {

void SavedDoubleObjectView::OnEnable() {
    target->OnDataChanged.Subscribe(this, &SavedDoubleObjectView::UpdateView);
    UpdateView(target->Value());
}

void SavedDoubleObjectView::OnDisable() {
    target->OnDataChanged.Unsubscribe(this, &SavedDoubleObjectView::UpdateView);
}

void SavedDoubleObjectView::UpdateView(double value) {
    // fmt's shortest form never consults the locale.
    actionChangedString.Invoke(fmt::format("{}", value));
    actionChangedDouble.Invoke(value);
}

}  // namespace Packs
