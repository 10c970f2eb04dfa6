/*
 * Forwards a button's pointer events and its disabling to the listed elements in order, passing
 * itself as the argument. It does not filter by interactability; elements that care must ask for
 * it.
 */
#include "screens/button_template_helper.h"

#include "engine/entity.h"

namespace Packs {

engine::Selectable* ButtonTemplateHelper::Control() {
    // Marked before the search, so a missing Selectable is remembered too and not looked for
    // again.
    if (!_lookedUp) {
        _lookedUp = true;
        _selectable.Reset(entity()->GetComponent<engine::Selectable>());
    }
    return _selectable.Get();
}

bool ButtonTemplateHelper::Interactable() {
    engine::Selectable* s = Control();
    // Having no Selectable means nothing can disable the button, so it counts as interactable.
    return s == nullptr || s->IsInteractable();
}

void ButtonTemplateHelper::SetInteractable(bool value) {
    if (engine::Selectable* s = Control())
        s->interactable = value;
}

void ButtonTemplateHelper::OnPointerDown(const engine::PointerEventData&) {
    for (auto* e : elements)
        e->OnPointerDown(this);
}
void ButtonTemplateHelper::OnPointerUp(const engine::PointerEventData&) {
    for (auto* e : elements)
        e->OnPointerUp(this);
}
void ButtonTemplateHelper::OnPointerClick(const engine::PointerEventData&) {
    for (auto* e : elements)
        e->OnPointerClick(this);
}
void ButtonTemplateHelper::OnDisable() {
    for (auto* e : elements)
        e->OnViewDisable(this);
}

}  // namespace Packs
