/*
 * Watches the marker's world position and, on enabling and after each move, converts it to a
 * viewport fraction and writes that to instanceObject. Only movement triggers an update: a change
 * of screen size or camera alone does not.
 */
#include "board/ui_viewport_anchor.h"

#include "engine/camera.h"
#include "engine/entity.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace GameComponents {

void UiViewPortAnchor::OnEnable() {
    // Stored first so that the next Update does not report the same position again.
    _lastWorldPosition = transform().position();
    UpdateViewPort();
}

void UiViewPortAnchor::Update() {
    engine::Vec3 now = transform().position();
    if (engine::Vec3::Distance(now, _lastWorldPosition) > 0) {
        _lastWorldPosition = now;
        UpdateViewPort();
    }
}

void UiViewPortAnchor::UpdateViewPort() {
    if (instanceObject)
        instanceObject->SetViewPort(GetViewPort());
}

engine::Vec2 UiViewPortAnchor::GetViewPort() const {
    engine::Vec3 p = transform().position();
    // Our canvases are screen overlays: their world space is screen pixels, drawn by no camera.
    if (entity()->GetComponentInParent<engine::Canvas>()) {
        const engine::Screen& screen = world().screen;
        // Pixels become fractions: x = 540 on a screen 1080 wide gives 0.5.
        return {p.x / static_cast<float>(screen.width), p.y / static_cast<float>(screen.height)};
    }
    const auto& cameras = world().allCameras();
    if (cameras.empty())
        return {};
    engine::Vec3 v = cameras.front()->WorldToViewportPoint(p);
    return {v.x, v.y};
}

}  // namespace GameComponents
