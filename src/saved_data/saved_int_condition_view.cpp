/*
 * Reads the value once, so both comparisons see the same number and exactly one event fires.
 */
#include "saved_data/saved_int_condition_view.h"

namespace Packs {

void SavedIntConditionView::UpdateView() {
    const int value = target->Value();
    if (value > compareWithNumber)
        onGreater.Invoke();
    else if (value == compareWithNumber)
        onEqual.Invoke();
    else
        onLess.Invoke();
}

}  // namespace Packs
