#include "flow/level_banner.h"

#include <algorithm>
#include <cmath>

#include "board/map_view.h"
#include "engine/entity.h"
#include "engine/world.h"
#include "flow/level_generator.h"

namespace GameComponents {

// In with a spring over the first fifth, out with a fade over the last quarter.
constexpr float kSpringPart = 0.2f, kFadePart = 0.25f;
// A frame moves the banner on by a tenth of a second at most: a machine that stalls the
// game between frames would otherwise step past its whole part, or past all of it, and the
// player would never see it.
constexpr float kLongestStep = 0.1f;

bool LevelBanner::whole() const {
    return time_ >= showSeconds * kSpringPart && time_ <= showSeconds * (1 - kFadePart);
}

void LevelBanner::Update() {
    LevelGenerator* generator = levelGenerator ? levelGenerator->Instance() : nullptr;
    MapView* map = generator ? generator->CurrentMap() : nullptr;
    const engine::InstanceId id = map ? map->GetInstanceID() : 0;
    if (id != 0 && id != shownMap_) {
        shownMap_ = id;
        time_ = 0;
        if (banner)
            banner->SetActive(true);
    }
    if (time_ < 0 || !banner)
        return;
    time_ += std::min(world().time.unscaledDeltaTime, kLongestStep);
    if (time_ >= showSeconds) {
        time_ = -1;
        banner->SetActive(false);
        return;
    }
    // While whole it draws nothing new, and a loop that sleeps would wake with the banner's
    // time gone and its fade unseen: it wants every frame until it hides.
    world().RequestFrame();
    if (label && source && label->text() != source->text())
        label->SetText(source->text());
    const float in = std::min(1.0f, time_ / (showSeconds * kSpringPart));
    const float out = std::clamp((showSeconds - time_) / (showSeconds * kFadePart), 0.0f, 1.0f);
    const float s = in < 1 ? 0.6f + 0.4f * std::sin(in * 1.9f) / std::sin(1.9f) : 1.0f;
    banner->transform().SetLocalScale({s, s, 1});
    for (engine::Graphic* g : banner->GetComponentsInChildren<engine::Graphic>(true))
        g->SetAlpha(out * (dynamic_cast<engine::Text*>(g) ? 1.0f : 0.92f));
}

}  // namespace GameComponents
