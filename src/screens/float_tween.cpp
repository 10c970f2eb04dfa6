/*
 * Writes one shared fraction through borrowed pointers, which must stay valid while it plays.
 */
#include "screens/float_tween.h"

#include <algorithm>

#include "engine/world.h"

namespace Packs {

void FloatTween::Play() {
    playing_ = true;
    time_ = 0;
    for (float* t : targets)
        *t = 0;
}

void FloatTween::Update() {
    if (!playing_)
        return;
    time_ += world().time.deltaTime;
    // Clamping holds 0 during the delay: delay 0.5 and duration 1 give 0.5 at time 1.
    float k = duration > 0 ? std::clamp((time_ - delay) / duration, 0.0f, 1.0f) : 1.0f;
    for (float* t : targets)
        *t = k;
    if (time_ >= delay + duration)
        playing_ = false;
}

}  // namespace Packs
