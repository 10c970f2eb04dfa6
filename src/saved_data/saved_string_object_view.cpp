/*
 * Passes the string as stored, read afresh on each redraw.
 */
#include "saved_data/saved_string_object_view.h"

namespace Packs {

void SavedStringObjectView::UpdateView() {
    updateCallBack.Invoke(target->Value());
}

}  // namespace Packs
