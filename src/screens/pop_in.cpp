#include "screens/pop_in.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/entity.h"
#include "engine/world.h"

namespace Packs {

void PopIn::OnEnable() {
    time_ = 0;
    transform().SetLocalScale({0, 0, 1});
}

void PopIn::Update() {
    if (time_ < 0)
        return;
    time_ += world().time.unscaledDeltaTime;
    const float t = seconds > 0 ? std::min(1.0f, time_ / seconds) : 1.0f;
    // Up to the overshoot in the first half, back to 1 in the second.
    float s = t < 0.5f ? overshoot * std::sin(t * std::numbers::pi_v<float>)
                       : 1 + (overshoot - 1) * std::cos((t - 0.5f) * std::numbers::pi_v<float>);
    if (t >= 1) {
        s = 1;
        time_ = -1;
    }
    transform().SetLocalScale({s, s, 1});
}

}  // namespace Packs
