#include "screens/popup_animation.h"

#include <algorithm>
#include <cmath>

#include "engine/entity.h"
#include "engine/world.h"

namespace Packs {

namespace {
float EaseOutBack(float t) {
    const float c1 = 1.70158f, c3 = c1 + 1;
    return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
}
}  // namespace

void PopupAnimation::PlayOpen() {
    phase_ = Phase::Opening;
    time_ = 0;
    if (panel) {
        const float fit = FitScale();
        panel->transform().SetLocalScale({0.7f * fit, 0.7f * fit, 1});
    }
}

void PopupAnimation::PlayClose() {
    phase_ = Phase::Closing;
    time_ = 0;
}

// A panel larger than the window (a tall dialog in a wide window) is drawn smaller, whole,
// rather than cut at the edges.
float PopupAnimation::FitScale() const {
    engine::Entity* parent = panel->entity()->parent();
    auto* frame = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
    engine::Vec2 size = panel->size();
    if (!frame || size.x <= 0 || size.y <= 0)
        return 1;
    engine::Vec2 room = frame->size() * kRoom;
    return std::min({1.0f, room.x / size.x, room.y / size.y});
}

void PopupAnimation::Update() {
    if (!panel)
        return;
    const float fit = FitScale();
    if (shade && shadeAlpha_ < 0)
        shadeAlpha_ = shade->color().a;
    auto setShade = [this](float k) {
        if (shade)
            shade->SetAlpha(shadeAlpha_ * k);
    };
    if (phase_ == Phase::Rest) {
        panel->transform().SetLocalScale({fit, fit, 1});
        setShade(1);
        return;
    }
    time_ += world().time.unscaledDeltaTime;
    float s = 1;
    if (phase_ == Phase::Opening) {
        float t = std::min(1.0f, time_ / openSeconds);
        s = 0.7f + 0.3f * EaseOutBack(t);
        setShade(t);
        if (t >= 1)
            phase_ = Phase::Rest;
    } else {
        float t = std::min(1.0f, time_ / closeSeconds);
        s = 1 - 0.3f * t;
        // Held shut until the next opening: the popup hides at its close time.
        setShade(1 - t);
    }
    panel->transform().SetLocalScale({s * fit, s * fit, 1});
}

}  // namespace Packs
