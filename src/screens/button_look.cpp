#include "screens/button_look.h"

namespace Packs {

void ButtonLook::Start() {
    if (!face)
        return;
    resting_ = shown_ = face->color();
    restingLip_ = face->shape().lip;
    started_ = true;
}

void ButtonLook::Update() {
    if (!face || !started_)
        return;
    if (face->color() != shown_)
        resting_ = face->color();
    // The button's own flag only: a closing dialog switches its buttons off through a canvas
    // group above them, and they must keep their colours while it shrinks away.
    const bool enabled = !dimmed && (!control || control->interactable);
    engine::Color c = resting_;
    float lip = restingLip_;
    if (!enabled) {
        c = {disabledColor.r, disabledColor.g, disabledColor.b, resting_.a};
    } else if (pressed_) {
        c = {resting_.r * 0.86f, resting_.g * 0.86f, resting_.b * 0.86f, resting_.a};
        lip = restingLip_ * 0.4f;
    }
    face->SetColor(shown_ = c);
    engine::Shape faceShape = face->shape();
    faceShape.lip = lip;
    face->SetShape(faceShape);
}

}  // namespace Packs
