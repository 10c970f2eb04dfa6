#pragma once
// Animation state machine stand-in: game code sets parameters and triggers; tests and
// the drawing side observe them. `OnTrigger` and `OnBool` let a visual animation react.
// Clips added to it can be played by name on a layer, from a normalised time; the
// animator then poses its entity every frame while it is enabled.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/animation_clip.h"
#include "engine/component.h"
#include "engine/event.h"

namespace engine {

class Animator : public Component {
  public:
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name) { pending_.erase(name); }
    void SetBool(const std::string& name, bool v);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float v) { floats_[name] = v; }
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int v) { ints_[name] = v; }
    int GetInteger(const std::string& name) const;
    void Play(const std::string& state);
    // Plays the clip `state` on `layer`, starting at `normalizedTime` of its length.
    void Play(const std::string& state, int layer, float normalizedTime);
    void AddClip(AnimationClip clip);
    float speed = 1;

    struct StateInfo {
        std::string name;          // empty when the layer plays nothing
        float normalizedTime = 0;  // whole loops counted, so 1.25 is a quarter into the second
    };
    StateInfo GetCurrentStateInfo(int layer) const;

    // The latest triggers set and states played, oldest first (what tests read), at most
    // kHistoryKept of them: a tile's animator is pooled from board to board for the whole
    // session, so a whole history would grow with every level played.
    static constexpr std::size_t kHistoryKept = 16;
    const std::vector<std::string>& triggerHistory() const { return history_; }
    // How often `name` is among those.
    int TriggerCount(const std::string& name) const;
    bool IsTriggerPending(const std::string& name) const { return pending_.count(name) > 0; }
    const std::string& currentState() const { return state_; }
    void ClearHistory() { history_.clear(); }

    Event<std::string> OnTrigger;
    Event<std::string, bool> OnBool;

  protected:
    void Update() override;

  private:
    struct Layer {
        const AnimationClip* clip = nullptr;
        std::string name;
        float seconds = 0;
    };
    void Pose(const Layer& layer);
    void Remember(const std::string& name);

    std::map<std::string, AnimationClip> clips_;
    std::map<int, Layer> layers_;
    std::map<std::string, bool> bools_;
    std::map<std::string, float> floats_;
    std::map<std::string, int> ints_;
    std::map<std::string, bool> pending_;
    std::vector<std::string> history_;
    std::string state_;
};

}  // namespace engine
