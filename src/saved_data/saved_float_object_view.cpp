#include "saved_data/saved_float_object_view.h"

namespace Packs {

void SavedFloatObjectView::OnEnable() {
    for (SavedDataFloatObject* target : targets)
        target->OnDataChanged.Subscribe(this, &SavedFloatObjectView::TargetOnOnDataChanged);
    UpdateView();
}

void SavedFloatObjectView::OnDisable() {
    for (SavedDataFloatObject* target : targets)
        target->OnDataChanged.Unsubscribe(this, &SavedFloatObjectView::TargetOnOnDataChanged);
}

void SavedFloatObjectView::TargetOnOnDataChanged(float) {
    UpdateView();
}

void SavedFloatObjectView::UpdateView() {
    std::vector<float> values;
    for (SavedDataFloatObject* target : targets)
        values.push_back(target->Value());
    updateCallBackFirstFloat.Invoke(values.empty() ? 0.0f : values.front());
    updateCallBackFloats.Invoke(values);
}

}  // namespace Packs
