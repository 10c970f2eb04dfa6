#include "engine/animator.h"

#include <algorithm>

namespace engine {

void Animator::SetTrigger(const std::string& name) {
    pending_[name] = true;
    history_.push_back(name);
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
    history_.push_back(state);
    OnTrigger.Raise(state);
}

int Animator::TriggerCount(const std::string& name) const {
    return static_cast<int>(std::count(history_.begin(), history_.end(), name));
}

}  // namespace engine
