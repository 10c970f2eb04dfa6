/*
 * Keeps named parameters and triggers for others to read, and plays clips on numbered layers. Play
 * with a layer points that layer at a clip and poses at once, then Update advances the layers each
 * frame and sleeps when none has a clip. Triggers and both forms of Play go through the same short
 * history and raise OnTrigger.
 */
#include "engine/animator.h"

#include <algorithm>

#include "engine/world.h"

namespace engine {

// A trigger stays pending until ResetTrigger. Setting it again leaves one pending mark but adds
// another history entry.
void Animator::SetTrigger(const std::string& name) {
    pending_[name] = true;
    Remember(name);
    OnTrigger.Raise(name);
}

void Animator::SetBool(const std::string& name, bool v) {
    bools_[name] = v;
    OnBool.Raise(name, v);
}

bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

float Animator::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

int Animator::GetInteger(const std::string& name) const {
    auto it = ints_.find(name);
    return it == ints_.end() ? 0 : it->second;
}

void Animator::Play(const std::string& state) {
    state_ = state;
    Remember(state);
    OnTrigger.Raise(state);
}

// A clip with a known name replaces the old one in place, so a layer already playing it goes on
// with the new curves.
void Animator::AddClip(AnimationClip clip) {
    std::string name = clip.name;
    clips_[name] = std::move(clip);
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    if (layer == 0)
        state_ = state;
    Remember(state);
    Layer& l = layers_[layer];
    l.name = state;
    auto it = clips_.find(state);
    // The pointer stays good while clips are added, because a std::map does not move its elements.
    l.clip = it == clips_.end() ? nullptr : &it->second;
    float length = l.clip ? l.clip->length : 1.0f;
    // Half of a 2 second clip starts at second 1. A state without a clip counts as 1 second long.
    l.seconds = normalizedTime * length;
    Pose(l);
    if (l.clip)
        WakeUpdates();
    OnTrigger.Raise(state);
}

Animator::StateInfo Animator::GetCurrentStateInfo(int layer) const {
    auto it = layers_.find(layer);
    if (it == layers_.end())
        return {};
    const Layer& l = it->second;
    // The fallback of 1 avoids dividing by zero. The time is not wrapped: 2.5 seconds into a 2
    // second clip reads 1.25.
    float length = l.clip && l.clip->length > 0 ? l.clip->length : 1.0f;
    return {l.name, l.seconds / length};
}

void Animator::Pose(const Layer& layer) {
    if (layer.clip && entity())
        layer.clip->Sample(*entity(), layer.seconds);
}

void Animator::Update() {
    float dt = world().time.deltaTime * speed;
    bool posed = false;
    // Layers pose in rising index order, so where two drive the same property the higher one wins.
    for (auto& [index, layer] : layers_) {
        if (!layer.clip)
            continue;
        layer.seconds += dt;
        Pose(layer);
        posed = true;
    }
    // Only a clip played on a layer gives it work again.
    if (!posed)
        SleepUpdates();
}

void Animator::Remember(const std::string& name) {
    if (history_.size() == kHistoryKept)
        history_.erase(history_.begin());
    history_.push_back(name);
}

int Animator::TriggerCount(const std::string& name) const {
    return static_cast<int>(std::count(history_.begin(), history_.end(), name));
}

}  // namespace engine
