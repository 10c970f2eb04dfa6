/*
 * Reads each target once and sends the results in four events, the lists before the first items.
 */
#include "saved_data/saved_int_object_view.h"

namespace Packs {

void SavedIntObjectView::UpdateView() {
    std::vector<int> values;
    std::vector<std::string> texts;
    for (SavedDataIntObject* target : targets) {
        values.push_back(target->Value() + delta);
        // The text follows the shifted number: a stored 4 with delta 1 gives "5".
        texts.push_back(std::to_string(values.back()));
    }
    updateIntCallBack.Invoke(values);
    updateStringCallBack.Invoke(texts);
    updateFirstIntCallBack.Invoke(values.empty() ? 0 : values.front());
    updateFirstStringCallBack.Invoke(texts.empty() ? std::string() : texts.front());
}

}  // namespace Packs
