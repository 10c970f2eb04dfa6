/*
 * Declares press feedback split in two: a component on the button and shared assets that react to
 * it. The helper calls its elements in list order and passes itself, so one element can serve many
 * buttons. An element that needs state per button therefore keys it by helper, as the zoom does
 * with its tasks and resting scales.
 */
#pragma once
// Shared press feedback for buttons: a helper on each button forwards the pointer's
// press, release and click to element assets that serve every button listing them.
#include <map>
#include <utility>
#include <vector>

#include "engine/curve.h"
#include "engine/event.h"
#include "engine/math.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace Packs {

class ButtonTemplateHelper;

class ButtonTemplateElement : public engine::Asset {
  public:
    virtual void OnPointerDown(ButtonTemplateHelper* helper) = 0;
    virtual void OnPointerUp(ButtonTemplateHelper* helper) = 0;
    virtual void OnPointerClick(ButtonTemplateHelper* helper) = 0;
    virtual void OnViewDisable(ButtonTemplateHelper* helper) = 0;
};

class ButtonTemplateHelper : public engine::Component,
                             public engine::IPointerDownHandler,
                             public engine::IPointerUpHandler,
                             public engine::IPointerClickHandler {
  public:
    // Not owned here, and called without a null check, so each entry must point to a live element.
    std::vector<ButtonTemplateElement*> elements;

    bool Interactable();
    // Sets the Selectable's own flag; without a Selectable the call has no effect.
    void SetInteractable(bool value);
    void OnPointerDown(const engine::PointerEventData& e) override;
    void OnPointerUp(const engine::PointerEventData& e) override;
    void OnPointerClick(const engine::PointerEventData& e) override;
    // The three triggers run the same handlers with an empty event, which works because the
    // handlers ignore its contents.
    void TriggerOnPointDown() { OnPointerDown({}); }
    void TriggerOnPointUp() { OnPointerUp({}); }
    void TriggerOnPointClick() { OnPointerClick({}); }

  protected:
    void OnDisable() override;

  private:
    engine::Selectable* Control();
    engine::Ref<engine::Selectable> _selectable;
    bool _lookedUp = false;
};

class PlaySoundButtonTemplate : public ButtonTemplateElement {
  public:
    // Fired on press, not on click, and only while the button is interactable.
    engine::BoundEvent<> playSoundEvent;
    void OnPointerDown(ButtonTemplateHelper* helper) override;
    void OnPointerUp(ButtonTemplateHelper*) override {}
    void OnPointerClick(ButtonTemplateHelper*) override {}
    void OnViewDisable(ButtonTemplateHelper*) override {}
};

class ScaleAnimButtonTemplate : public ButtonTemplateElement {
  public:
    // Values are factors of the resting scale, so a curve must end at 1 for the button to return
    // to its size.
    engine::AnimationCurve curve;
    // When false, a release changes nothing and the zoom runs to the end of its curve.
    bool resetWhenPointerUp = false;

    void OnPointerDown(ButtonTemplateHelper* helper) override;
    void OnPointerUp(ButtonTemplateHelper* helper) override;
    void OnPointerClick(ButtonTemplateHelper*) override {}
    void OnViewDisable(ButtonTemplateHelper* helper) override;
    void PlayZoomAnim(ButtonTemplateHelper* helper);
    // The helper's resting scale, recorded the first time an element touches the button.
    engine::Vec3 GetDefaultScale(ButtonTemplateHelper* helper, engine::Vec3 current);

  private:
    engine::Task IeZoom(ButtonTemplateHelper* helper);
    void StopFrameTaskAtHelper(ButtonTemplateHelper* helper);
    void StartFrameTaskAtHelper(ButtonTemplateHelper* helper);

    // One running zoom. `helper` tells whether the button still exists, while `key` is only
    // compared, so it can still identify an entry after the button is gone.
    struct Animating {
        engine::Ref<ButtonTemplateHelper> helper;
        ButtonTemplateHelper* key;
        engine::TaskHandle task;
    };
    std::vector<Animating> _animatingData;
    // Resting scales by button; the pointer serves as a key and is not dereferenced through the
    // map.
    std::map<const ButtonTemplateHelper*, engine::Vec3> _dictDefaultScale;
};

}  // namespace Packs
