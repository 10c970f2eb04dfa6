/*
 * Turns the screen's safe area from pixels into anchor fractions.
 */
#include "screens/safe_area_view.h"

#include "engine/entity.h"
#include "engine/world.h"

namespace Packs {

void SafeAreaView::OnRectTransformDimensionsChange() {
    Apply();
}

void SafeAreaView::Apply() {
    auto* rt = entity()->GetComponent<engine::RectTransform>();
    if (!rt)
        return;
    const engine::Screen& s = world().screen;
    if (s.width <= 0 || s.height <= 0)
        return;
    float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
    const engine::Rect& a = s.safeArea;
    // On a 2000-wide screen, a safe area starting at 100 and 1800 wide gives x anchors 0.05 and
    // 0.95.
    rt->anchorMin = {a.x / w, a.y / h};
    rt->anchorMax = {(a.x + a.width) / w, (a.y + a.height) / h};
}

}  // namespace Packs
