#pragma once
// Zooms a pressed button along `curve`, always relative to the button's resting scale, so a
// quick second press restarts the zoom instead of compounding it.
#include <map>
#include <vector>

#include "engine/curve.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/task.h"
#include "screens/button_template_element.h"

namespace Packs {

class ScaleAnimButtonTemplate : public ButtonTemplateElement {
  public:
    engine::AnimationCurve curve;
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

    // Buttons come and go while the asset stays, so each is known by its instance id (never
    // given to another object) and kept with a weak reference.
    struct Animating {
        engine::Ref<ButtonTemplateHelper> helper;
        engine::InstanceId id;
        engine::TaskHandle task;
    };
    struct RestingScale {
        engine::Ref<ButtonTemplateHelper> helper;
        engine::Vec3 scale;
    };
    std::vector<Animating> _animatingData;
    std::map<engine::InstanceId, RestingScale> _dictDefaultScale;
};

}  // namespace Packs
