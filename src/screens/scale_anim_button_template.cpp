/*
 * Runs the zoom of a pressed button as a frame task on that button and remembers the scale each
 * button rests at. A new press stops the running task before starting another. Disabling a button
 * puts its remembered scale back, and so does release when resetWhenPointerUp is set. Entries are
 * found by instance id, and those of destroyed buttons are dropped along the way.
 */
#include "screens/scale_anim_button_template.h"

#include "engine/entity.h"
#include "engine/world.h"
#include "screens/button_template_helper.h"

namespace Packs {

engine::Vec3 ScaleAnimButtonTemplate::GetDefaultScale(ButtonTemplateHelper* helper,
                                                      engine::Vec3 current) {
    // `current` counts only on the first call for a button; later calls ignore it, since the
    // button may then be in the middle of a zoom.
    auto it = _dictDefaultScale.find(helper->GetInstanceID());
    if (it != _dictDefaultScale.end())
        return it->second.scale;
    // Buttons destroyed since need no resting scale any more.
    std::erase_if(_dictDefaultScale, [](const auto& entry) { return !entry.second.helper; });
    _dictDefaultScale[helper->GetInstanceID()] = {engine::Ref<ButtonTemplateHelper>(helper),
                                                  current};
    return current;
}

void ScaleAnimButtonTemplate::OnPointerDown(ButtonTemplateHelper* helper) {
    if (!helper->Interactable())
        return;
    PlayZoomAnim(helper);
}

void ScaleAnimButtonTemplate::PlayZoomAnim(ButtonTemplateHelper* helper) {
    StopFrameTaskAtHelper(helper);
    StartFrameTaskAtHelper(helper);
}

void ScaleAnimButtonTemplate::OnPointerUp(ButtonTemplateHelper* helper) {
    if (!resetWhenPointerUp)
        return;
    StopFrameTaskAtHelper(helper);
    helper->transform().SetLocalScale(GetDefaultScale(helper, helper->transform().localScale()));
}

void ScaleAnimButtonTemplate::OnViewDisable(ButtonTemplateHelper* helper) {
    helper->transform().SetLocalScale(GetDefaultScale(helper, helper->transform().localScale()));
}

void ScaleAnimButtonTemplate::StopFrameTaskAtHelper(ButtonTemplateHelper* helper) {
    const engine::InstanceId id = helper->GetInstanceID();
    // Only a live button's task is stopped; entries of destroyed buttons are just forgotten.
    for (auto& a : _animatingData)
        if (a.id == id && a.helper)
            a.task.Stop();
    std::erase_if(_animatingData, [&](const Animating& a) { return a.id == id || !a.helper; });
}

void ScaleAnimButtonTemplate::StartFrameTaskAtHelper(ButtonTemplateHelper* helper) {
    engine::TaskHandle task = helper->StartTask(IeZoom(helper));
    _animatingData.push_back(
        {engine::Ref<ButtonTemplateHelper>(helper), helper->GetInstanceID(), task});
}

engine::Task ScaleAnimButtonTemplate::IeZoom(ButtonTemplateHelper* helper) {
    engine::Transform& t = helper->transform();
    engine::Vec3 resting = GetDefaultScale(helper, t.localScale());
    float length = curve.LastKeyTime();
    float time = 0;
    for (;;) {
        // The end value is set exactly even when a frame steps past it: with a length of 0.2 and
        // time at 0.21, the curve is read at 0.2.
        if (time >= length) {
            t.SetLocalScale(resting * curve.Evaluate(length));
            co_return;
        }
        // Taken from the resting scale, not the present one: with resting 1 and a curve value of
        // 0.9, a repeated press gives 0.9 again, not 0.81.
        t.SetLocalScale(resting * curve.Evaluate(time));
        co_await engine::NextFrame{};
        time += helper->world().time.deltaTime;
    }
}

}  // namespace Packs
