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
    if (panel)
        panel->transform().localScale = {0.7f, 0.7f, 1};
}

void PopupAnimation::PlayClose() {
    phase_ = Phase::Closing;
    time_ = 0;
}

void PopupAnimation::Update() {
    if (!panel || phase_ == Phase::Rest)
        return;
    time_ += world().time.unscaledDeltaTime;
    float s = 1;
    if (phase_ == Phase::Opening) {
        float t = std::min(1.0f, time_ / openSeconds);
        s = 0.7f + 0.3f * EaseOutBack(t);
        if (t >= 1)
            phase_ = Phase::Rest;
    } else {
        float t = std::min(1.0f, time_ / closeSeconds);
        s = 1 - 0.3f * t;
        if (t >= 1)
            phase_ = Phase::Rest;
    }
    panel->transform().localScale = {s, s, 1};
}

}  // namespace Packs
