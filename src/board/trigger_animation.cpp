/*
 * Plays short procedural clips on a renderer in answer to an animator's triggers, and eases a held
 * node to a larger size. A trigger picks a clip and restarts its clock, while the hold flag only
 * sets a goal. Update advances both, multiplies the clip's scale into the hold's, and hands the
 * result to Apply. Updates sleep once no clip runs and the hold has reached its goal, so whatever
 * changes that state must wake them.
 */
#include "board/trigger_animation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/entity.h"
#include "engine/world.h"

namespace GameComponents {

namespace {
// Seconds. None gives 0, so Update must rule it out before dividing by the result.
float Duration(Clip c) {
    switch (c) {
        case Clip::Pop:
            return 0.12f;
        case Clip::FadeIn:
            return 0.3f;
        case Clip::Shake:
            return 0.36f;
        case Clip::Shrink:
            return 0.34f;
        case Clip::Bounce:
            return 0.3f;
        case Clip::None:
            break;
    }
    return 0;
}
// Overshoots a little before settling, like a spring.
float EaseOutBack(float t) {
    // Gives 0 at t = 0 and 1 at t = 1, passing 1 on the way: about 1.09 at t = 0.5, with a peak
    // near 1.1.
    const float c1 = 1.70158f, c3 = c1 + 1;
    return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
}
}  // namespace

const std::map<std::string, Clip>& TriggerAnimation::TileClips() {
    static const std::map<std::string, Clip> clips{
        {"WrongClick", Clip::Shake}, {"Release", Clip::Pop},  {"CancelTouch", Clip::Pop},
        {"FadeIn", Clip::FadeIn},    {"Place", Clip::Bounce}, {"Destroy", Clip::Shrink}};
    return clips;
}

void TriggerAnimation::OnEnable() {
    // Clears whatever an interrupted clip or a finished shrink left on the renderer. The animator
    // must be set before enabling, or nothing is subscribed.
    Apply(1, 0, engine::Color::White());
    playing_ = Clip::None;
    holding_ = false;
    holdAmount_ = 0;
    if (animator) {
        animator->OnTrigger.Subscribe(this, &TriggerAnimation::OnTrigger);
        animator->OnBool.Subscribe(this, &TriggerAnimation::OnBool);
    }
}

void TriggerAnimation::OnDisable() {
    if (animator) {
        animator->OnTrigger.Unsubscribe(this, &TriggerAnimation::OnTrigger);
        animator->OnBool.Unsubscribe(this, &TriggerAnimation::OnBool);
    }
}

void TriggerAnimation::OnTrigger(std::string name) {
    if (!clips)
        return;
    auto it = clips->find(name);
    if (it == clips->end())
        return;
    // A new trigger cuts off the running clip; an unknown name returns above and leaves it
    // playing.
    playing_ = it->second;
    time_ = 0;
    WakeUpdates();
}

void TriggerAnimation::OnBool(std::string name, bool value) {
    if (name != holdBool)
        return;
    holding_ = value;
    WakeUpdates();
}

void TriggerAnimation::Update() {
    float goal = holding_ ? 1.0f : 0.0f;
    // At rest there is nothing to move: most tiles, most of the time.
    if (playing_ == Clip::None && holdAmount_ == goal) {
        SleepUpdates();
        return;
    }
    float dt = world().time.deltaTime;
    // The hold moves by at most 10 a second, so a full change takes 0.1 s. With dt = 0.02 the
    // first step is 0.2, and a holdScale of 1.1 gives scale 1.02. The last step covers just the
    // remaining gap, which lets the equality test above succeed.
    holdAmount_ += std::clamp(goal - holdAmount_, -dt * 10, dt * 10);
    float scale = 1 + (holdScale - 1) * holdAmount_;
    float offsetX = 0;
    engine::Color tint = engine::Color::White();
    constexpr float kPi = std::numbers::pi_v<float>;
    if (playing_ != Clip::None) {
        time_ += dt;
        float d = Duration(playing_);
        // Capped at 1, so a long frame lands on the clip's end pose and not beyond it.
        float t = std::min(1.0f, time_ / d);
        switch (playing_) {
            case Clip::Pop:
                scale *= 1 + 0.08f * std::sin(t * kPi);
                break;
            case Clip::FadeIn:
                // The floor stops rounding near t = 0 from giving a negative scale.
                scale *= std::max(0.0f, EaseOutBack(t));
                break;
            case Clip::Shake: {
                // A covered tile says no: a quick shake that dies away, blushing red.
                offsetX = 0.13f * std::sin(t * 7 * kPi) * (1 - t);
                float red = 1 - t;
                tint = {1, 1 - 0.45f * red, 1 - 0.45f * red, 1};
                break;
            }
            case Clip::Shrink: {
                // The triple's flash: it swells and glows, then shrinks away.
                const float swell = 0.3f;
                // Both branches meet at t = 0.3 with scale 1.16 and tint 1.5, so there is no jump.
                // Halfway through the second part, at t = 0.65, the scale is 0.58.
                if (t < swell) {
                    float k = std::sin(t / swell * kPi / 2);
                    scale *= 1 + 0.16f * k;
                    tint = {1 + 0.5f * k, 1 + 0.5f * k, 1 + 0.5f * k, 1};
                } else {
                    float k = (t - swell) / (1 - swell);
                    scale *= 1.16f * (1 - k);
                    tint = {1.5f, 1.5f, 1.5f, 1};
                }
                break;
            }
            // One full sine wave, fading: scale 0.895 at t = 0.25, then 1.035 at t = 0.75.
            case Clip::Bounce:
                // Landing: squashed by the fall, then a small spring back.
                scale *= 1 - 0.14f * std::sin(t * 2 * kPi) * (1 - t);
                break;
            case Clip::None:
                break;
        }
        // A finished shrink stays shrunk: the node is about to be hidden.
        if (t >= 1 && playing_ != Clip::Shrink) {
            // The next Update can now sleep. A shrink keeps its clip set, so it goes on drawing
            // scale 0 until another trigger or a new enabling.
            playing_ = Clip::None;
            tint = engine::Color::White();
        }
    }
    Apply(scale, offsetX, tint);
}

void TriggerAnimation::Apply(float scale, float offsetX, engine::Color tint) {
    if (!renderer)
        return;
    renderer->SetDrawScale(scale);
    renderer->SetDrawOffset({offsetX, 0});
    renderer->SetDrawTint(tint);
}

}  // namespace GameComponents
