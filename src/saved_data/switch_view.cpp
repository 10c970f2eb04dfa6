/*
 * Shows one of two entities for a persisted bool and inverts the stored value on a click. The
 * click handler itself redraws nothing; UpdateView reads the value afresh and sets both entities.
 */
#include "saved_data/switch_view.h"

namespace Packs {

void SwitchView::OnPointerClick(const engine::PointerEventData&) {
    if (isActiveAndEnabled() && IsInteractable())
        boolObject->SetValue(!boolObject->Value());
}

bool SwitchView::IsInteractable() const {
    const auto* control = entity()->GetComponent<engine::Selectable>();
    return control != nullptr && control->IsInteractable();
}

void SwitchView::UpdateView() {
    const bool on = boolObject->Value();
    if (onView != nullptr)
        onView->SetActive(on);
    if (offView != nullptr)
        offView->SetActive(!on);
}

}  // namespace Packs
