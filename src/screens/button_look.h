#pragma once
// A button's face in its three states: at rest in its own colour, pressed (darker, its lip
// pushed in) and disabled (grey: by the button's own flag, not by a canvas group above it;
// also while `dimmed`, for a button that still takes presses but cannot do its work now).
// A colour the game gives the face later becomes its resting colour, so views that recolour
// a button keep working.
#include "engine/component.h"
#include "engine/math.h"
#include "engine/ui.h"

namespace Packs {

class ButtonLook : public engine::Component,
                   public engine::IPointerDownHandler,
                   public engine::IPointerUpHandler {
  public:
    engine::Image* face = nullptr;
    engine::Selectable* control = nullptr;
    engine::Color disabledColor{0.431f, 0.459f, 0.498f, 1};
    bool dimmed = false;

    void OnPointerDown(const engine::PointerEventData&) override { pressed_ = true; }
    void OnPointerUp(const engine::PointerEventData&) override { pressed_ = false; }
    bool pressed() const { return pressed_; }

  protected:
    void Start() override;
    void Update() override;
    void OnDisable() override { pressed_ = false; }

  private:
    bool pressed_ = false;
    bool started_ = false;
    engine::Color resting_{};
    engine::Color shown_{};
    float restingLip_ = 0;
};

}  // namespace Packs
