/*
 * Swings the renderer's draw scale along a sine of world time, between 1 - amount and 1 + amount.
 */
#include "board/pulse.h"

#include <cmath>

#include "engine/world.h"

namespace GameComponents {

void Pulse::Update() {
    if (!renderer || period <= 0)
        return;
    // With a period of 0.8, time 1.0 gives phase 0.25, the top of the swing.
    float phase =
        static_cast<float>(std::fmod(world().time.time, static_cast<double>(period))) / period;
    renderer->SetDrawScale(1 + amount * std::sin(phase * 2 * 3.14159265f));
}

}  // namespace GameComponents
