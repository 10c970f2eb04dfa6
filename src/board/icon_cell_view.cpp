/*
 * Keeps a tile's picture, tint and touch state in step with its renderer. Changes of look are
 * gathered in one property block, and `_viewHasBlock` records whether the view holds that block as
 * it stands, which lets a fade send the colour alone. Once the tile has been shown, a change of
 * collectability starts a fade, or is picked up by the fade already running. Touch is a press
 * followed by one of two releases: a press on a collectable tile arms it, and of the releases just
 * the inside one raises the collect request.
 */
#include "board/icon_cell_view.h"

#include <algorithm>
#include <optional>

#include "engine/entity.h"
#include "engine/world.h"

namespace GameComponents {

namespace {
constexpr float kFadeTime = 0.6f;

const engine::PropertyId& ColorId() {
    static const engine::PropertyId id("_Color");
    return id;
}
}  // namespace

void IconCellView::SetIconIndex(int value) {
    iconIndex = value;
    UpdateView();
}

bool IconCellView::Showing() const {
    return entity()->activeSelf();
}

engine::Vec3 IconCellView::LocalPosition() const {
    return transform().localPosition();
}

void IconCellView::SetLocalPosition(engine::Vec3 value) {
    transform().SetLocalPosition(value);
}

engine::Vec3 IconCellView::GetWorldPosition() const {
    return transform().position();
}

engine::Transform& IconCellView::Transform() {
    return transform();
}

void IconCellView::SetCanCollect(bool value) {
    // Repeating the current value raises nothing, so it cannot set off another fade.
    if (value == _canCollect)
        return;
    _canCollect = value;
    OnCanCollectChanged.Raise();
}

void IconCellView::ClearEventOnTouch() {
    _onRequestCollect.Clear();
    // After the clear, one listener that does nothing stays on the event.
    _onRequestCollect.Subscribe(this, [] {});
}

engine::MaterialPropertyBlock& IconCellView::Mpb() {
    // Seeded from the view's block on first use, so properties already set there survive when the
    // whole block is written back.
    if (!_mpb) {
        _mpb.emplace();
        if (view)
            view->GetPropertyBlock(*_mpb);
    }
    return *_mpb;
}

engine::Material* IconCellView::SharedMaterial() const {
    return view ? view->sharedMaterial() : nullptr;
}

void IconCellView::Active() {
    ObjPooler::Active();
    _shownColor = engine::Color::White();
    // One listener per tile: a new showing replaces the previous one's.
    OnCanCollectChanged.Unsubscribe(this, &IconCellView::MarkColorPending);
    OnCanCollectChanged.Subscribe(this, &IconCellView::MarkColorPending);
    _colorPending = true;
    _colorFade.Stop();
    // The first frame's wait comes before the target colour is chosen, so a SetCanCollect made
    // right after showing still decides it.
    _colorFade = StartTask(IeUpdateColor(true));
}

void IconCellView::MarkColorPending() {
    _colorPending = true;
    // A hidden tile fades when it shows again.
    if (!_colorFade.IsRunning() && entity()->activeInHierarchy())
        _colorFade = StartTask(IeUpdateColor(false));
}

float IconCellView::DownScaleFactor() const {
    if (!_camera)
        return 1;
    // Pixels per world unit, on the tighter axis, against the icon's 256. With a screen 1280 high
    // and an orthographic size of 8, a unit covers 1280 / 16 = 80 pixels and the factor is 0.3125.
    // Past 256 pixels per unit it stays 1, as it does without a camera.
    float s = _camera->orthographicSize(), a = _camera->aspect();
    const engine::Screen& screen = world().screen;
    float h = static_cast<float>(screen.height) / (2 * s);
    float w = static_cast<float>(screen.width) / (2 * s * a);
    return std::clamp(std::min(h, w) / DefaultSizeIcon, 0.0f, 1.0f);
}

void IconCellView::UpdateView() {
    engine::Sprite* icon = nullptr;
    if (iconManager && iconManager->GetCurrentIconStore())
        icon = iconManager->GetCurrentIconStore()->GetIconByIndex(iconIndex);
    engine::MaterialPropertyBlock& mpb = Mpb();
    // Without an icon the previous material and `_MinMax` stay, while size and scale are still
    // written below.
    if (icon) {
        if (view && materialCache)
            view->SetSharedMaterial(materialCache->GetMaterial(icon->texture));
        mpb.SetVector("_MinMax", icon->UvMinMax());
    }
    mpb.SetInt("_DefaultIconSize", DefaultSizeIcon);
    mpb.SetFloat("_DownScaleFactor", DownScaleFactor());
    if (view)
        view->SetPropertyBlock(mpb);
    _viewHasBlock = view != nullptr;
}

void IconCellView::SetColor(engine::Color color, bool applyImmediately) {
    engine::MaterialPropertyBlock& mpb = Mpb();
    mpb.SetColor(ColorId(), color);
    // The colour is now in `_mpb` but not in the view, so the next immediate call must send the
    // whole block.
    if (!applyImmediately || !view) {
        _viewHasBlock = false;
        return;
    }
    // The view holds the whole block already: only the colour changes.
    if (_viewHasBlock) {
        view->SetPropertyColor(ColorId(), color);
        return;
    }
    view->SetPropertyBlock(mpb);
    _viewHasBlock = true;
}

void IconCellView::SetHighLight(bool highLightOn) {
    engine::MaterialPropertyBlock& mpb = Mpb();
    mpb.SetFloat("_Brightness", highLightOn ? highLightBrightness : normalBrightness);
    if (view)
        view->SetPropertyBlock(mpb);
    _viewHasBlock = view != nullptr;
}

void IconCellView::SetClickable(bool clickable, bool /*changeColor*/) {
    if (rectTouchHelper)
        rectTouchHelper->entity()->SetActive(clickable);
}

bool IconCellView::Clickable() const {
    return rectTouchHelper && rectTouchHelper->entity()->activeSelf();
}

void IconCellView::PlayAnimFadeIn() {
    if (cellAnim)
        cellAnim->SetTrigger("FadeIn");
}

IconCellData IconCellView::GetData(const PositionConverter& converter) const {
    return IconCellData(converter.GetGridPosition(LocalPosition()), IconIndex());
}

void IconCellView::HoldingOn() {
    _touching = true;
    if (cellAnim)
        cellAnim->SetBool("Holding", true);
}

void IconCellView::HoldingOff() {
    _touching = false;
    if (cellAnim)
        cellAnim->SetBool("Holding", false);
}

void IconCellView::OnTouch() {
    // A blocked tile never sets `_touching`, so the release that follows is ignored.
    if (!_canCollect) {
        if (cellAnim)
            cellAnim->SetTrigger("WrongClick");
        return;
    }
    if (ps)
        ps->Play();
    HoldingOn();
}

void IconCellView::OnReleaseInsideButton() {
    if (!_touching)
        return;
    // Raised before the touch state is cleared: listeners still see Touching() as true.
    _onRequestCollect.Raise();
    _touching = false;
    if (cellAnim)
        cellAnim->SetTrigger("Release");
    HoldingOff();
    if (ps)
        ps->Stop();
}

void IconCellView::OnReleaseOutsideButton() {
    if (!_touching)
        return;
    _touching = false;
    if (cellAnim)
        cellAnim->SetTrigger("CancelTouch");
    HoldingOff();
    if (ps)
        ps->Stop();
}

engine::Task IconCellView::IeUpdateColor(bool waitAFrame) {
    if (waitAFrame)
        co_await engine::NextFrame{};
    // A change during a fade does not cut it short; it sets the flag again, and another round then
    // fades from the colour just reached.
    while (_colorPending) {
        _colorPending = false;
        engine::Color target = _canCollect ? colorActive : colorInactive;
        float t = 0;
        // Nothing else colours a tile while it shows: a fade to the colour it has already (a
        // free tile shown again) sets it once.
        std::optional<engine::Color> set;
        // With frames of 0.25 s the steps fall at 0, 0.25 and 0.5, the last about 83% of the way;
        // the check after the loop sets the rest.
        while (t < kFadeTime) {
            engine::Color now =
                _shownColor + (target - _shownColor) * std::clamp(t / kFadeTime, 0.0f, 1.0f);
            if (set != now) {
                SetColor(now, true);
                set = now;
            }
            co_await engine::NextFrame{};
            t += world().time.deltaTime;
        }
        // The steps above stop short of the end, by a frame's share of the fade: on slow
        // frames (a busy machine, a debug build) that is most of it.
        if (set != target)
            SetColor(target, true);
        _shownColor = target;
        co_await engine::NextFrame{};
    }
}

}  // namespace GameComponents
