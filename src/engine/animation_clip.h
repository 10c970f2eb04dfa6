#pragma once
// A named clip: curves over time for a few properties of an entity and its children, the
// way an animation asset drives scale, turn and fade of interface pieces.
#include <string>
#include <vector>

#include "engine/curve.h"

namespace engine {

class Entity;

enum class AnimatedProperty { Scale, Rotation, Alpha };

struct AnimationBinding {
    std::string path;  // child name below the animated entity, "" for the entity itself
    AnimatedProperty property = AnimatedProperty::Scale;
    AnimationCurve curve;
};

struct AnimationClip {
    std::string name;
    float length = 1;  // seconds
    bool loop = true;
    std::vector<AnimationBinding> bindings;

    // Poses `root` at `seconds` into the clip (wrapped round when it loops).
    void Sample(Entity& root, float seconds) const;
};

}  // namespace engine
