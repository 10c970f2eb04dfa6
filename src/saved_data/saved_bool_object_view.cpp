/*
 * Turns a bool into exactly one of two events per call.
 */
#include "saved_data/saved_bool_object_view.h"

namespace Packs {

void SavedBoolObjectView::UpdateView(bool value) {
    if (value)
        onActive.Invoke();
    else
        onInactive.Invoke();
}

}  // namespace Packs
