/*
 * Passes a button's pointer events to its list of elements, and implements two of them, a press
 * sound and a zoom. The helper finds its Selectable on first use, and the elements ask it whether
 * the button may react. The zoom runs as a task on the helper and multiplies a curve by the
 * button's recorded resting scale.
 */
#include "screens/button_template.h"

#include "engine/entity.h"

namespace Packs {

engine::Selectable* ButtonTemplateHelper::Control() {
    // The flag is kept apart from the reference so that a button without a Selectable is also
    // searched only once.
    if (!_lookedUp) {
        _lookedUp = true;
        _selectable.Reset(entity()->GetComponent<engine::Selectable>());
    }
    return _selectable.Get();
}

bool ButtonTemplateHelper::Interactable() {
    engine::Selectable* s = Control();
    // A button with no Selectable counts as interactable.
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

void PlaySoundButtonTemplate::OnPointerDown(ButtonTemplateHelper* helper) {
    if (helper->Interactable())
        playSoundEvent.Invoke();
}

engine::Vec3 ScaleAnimButtonTemplate::GetDefaultScale(ButtonTemplateHelper* helper,
                                                      engine::Vec3 current) {
    // The first scale seen for a helper wins and later values of `current` are ignored, so a call
    // made in mid-zoom still gets the resting scale.
    auto it = _dictDefaultScale.find(helper);
    if (it != _dictDefaultScale.end())
        return it->second;
    _dictDefaultScale[helper] = current;
    return current;
}

void ScaleAnimButtonTemplate::OnPointerDown(ButtonTemplateHelper* helper) {
    if (!helper->Interactable())
        return;
    PlayZoomAnim(helper);
}

void ScaleAnimButtonTemplate::PlayZoomAnim(ButtonTemplateHelper* helper) {
    // Stopping first keeps two zooms from writing the same scale when presses follow quickly.
    StopFrameTaskAtHelper(helper);
    StartFrameTaskAtHelper(helper);
}

void ScaleAnimButtonTemplate::OnPointerUp(ButtonTemplateHelper* helper) {
    if (!resetWhenPointerUp)
        return;
    // The task is stopped before the scale is restored, or its next step would overwrite the
    // resting scale.
    StopFrameTaskAtHelper(helper);
    helper->transform().localScale = GetDefaultScale(helper, helper->transform().localScale);
}

void ScaleAnimButtonTemplate::OnViewDisable(ButtonTemplateHelper* helper) {
    helper->transform().localScale = GetDefaultScale(helper, helper->transform().localScale);
}

void ScaleAnimButtonTemplate::StopFrameTaskAtHelper(ButtonTemplateHelper* helper) {
    for (auto& a : _animatingData)
        if (a.key == helper && a.helper)
            a.task.Stop();
    // Also drops entries whose reference no longer holds a helper, whichever button caused the
    // call.
    std::erase_if(_animatingData, [&](const Animating& a) { return a.key == helper || !a.helper; });
}

void ScaleAnimButtonTemplate::StartFrameTaskAtHelper(ButtonTemplateHelper* helper) {
    engine::TaskHandle task = helper->StartTask(IeZoom(helper));
    _animatingData.push_back({engine::Ref<ButtonTemplateHelper>(helper), helper, task});
}

engine::Task ScaleAnimButtonTemplate::IeZoom(ButtonTemplateHelper* helper) {
    engine::Transform& t = helper->transform();
    engine::Vec3 resting = GetDefaultScale(helper, t.localScale);
    float length = curve.LastKeyTime();
    float time = 0;
    for (;;) {
        // The last step samples the curve at its end, not at the overshot time: with a length of
        // 0.2 and a time of 0.21 it evaluates 0.2. A zero-length curve finishes here without
        // waiting for a frame.
        if (time >= length) {
            t.localScale = resting * curve.Evaluate(length);
            co_return;
        }
        t.localScale = resting * curve.Evaluate(time);
        co_await engine::NextFrame{};
        time += helper->world().time.deltaTime;
    }
}

}  // namespace Packs
