/*
 * Rereads the stored colour on each redraw and sends it converted.
 */
#include "saved_data/saved_color_object_view.h"

namespace Packs {

void SavedColorObjectView::UpdateView() {
    updateColorCallback.Invoke(static_cast<engine::Color>(target->Value()));
}

}  // namespace Packs
