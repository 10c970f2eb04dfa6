#include "saved_data/saved_double_object_view.h"

#include <fmt/format.h>

namespace Packs {

void SavedDoubleObjectView::UpdateView(double value) {
    // fmt's shortest form never consults the locale.
    actionChangedString.Invoke(fmt::format("{}", value));
    actionChangedDouble.Invoke(value);
}

}  // namespace Packs
