/*
 * Reads each target in order, then sends two events, the single value before the whole list.
 */
#include "saved_data/saved_float_object_view.h"

namespace Packs {

void SavedFloatObjectView::UpdateView() {
    std::vector<float> values;
    for (SavedDataFloatObject* target : targets)
        values.push_back(target->Value());
    updateCallBackFirstFloat.Invoke(values.empty() ? 0.0f : values.front());
    updateCallBackFloats.Invoke(values);
}

}  // namespace Packs
