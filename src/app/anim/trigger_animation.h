#pragma once
// The animation clips behind an animator's triggers: what an animation state machine
// would play for "WrongClick", "FadeIn", "Place" and the rest. Clips move a visual node
// (`target`) around its resting placement, so game logic that reads the entity's own
// position is never disturbed.
#include <map>
#include <string>

#include "engine/animator.h"
#include "engine/component.h"
#include "engine/math.h"

namespace app {

enum class Clip { None, Pop, FadeIn, Shake, Shrink, Bounce };

class TriggerAnimation : public engine::Component {
public:
    engine::Animator* animator = nullptr;
    engine::Transform* target = nullptr;  // the node to move; its own entity's when null
    std::map<std::string, Clip> clips;     // trigger name -> clip
    std::string holdBool = "Holding";      // while true, the node is held slightly larger
    float holdScale = 1.1f;

    // The clip every tile and tray tile uses for the triggers the game sets.
    static std::map<std::string, Clip> TileClips();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnTrigger(std::string name);
    void OnBool(std::string name, bool value);
    engine::Transform& Node() { return target ? *target : transform(); }

    engine::Vec3 restPosition_{};
    engine::Vec3 restScale_{1, 1, 1};
    bool rested_ = false;
    Clip playing_ = Clip::None;
    float time_ = 0;
    bool holding_ = false;
    float holdAmount_ = 0;
};

}  // namespace app
