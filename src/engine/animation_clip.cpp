/*
 * Poses an entity tree from a clip at a given time. Sample first brings the time into the clip's
 * range, then for each binding finds the target by path, evaluates the curve and writes the value.
 * It keeps no state between calls, so any time can be sampled in any order.
 */
#include "engine/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/entity.h"
#include "engine/ui.h"

namespace engine {

namespace {

// Walks one child name per step: "Body/Icon" looks up "Body" under the root, then "Icon" under
// that. A name not found ends the walk with null.
Entity* Find(Entity& root, const std::string& path) {
    if (path.empty())
        return &root;
    Entity* at = &root;
    std::size_t start = 0;
    while (at && start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? slash : slash - start);
        at = at->FindChild(part);
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return at;
}

}  // namespace

void AnimationClip::Sample(Entity& root, float seconds) const {
    float t = seconds;
    if (length > 0) {
        if (loop) {
            // fmod keeps the sign of its input, hence the correction: with a length of 2, -0.5
            // becomes 1.5, while 4 gives 0 and is then shown as 2.
            t = std::fmod(seconds, length);
            if (t < 0)
                t += length;
            // The end of a loop shows its last pose, not the first of the next one.
            if (t == 0 && seconds > 0)
                t = length;
        } else {
            t = std::clamp(seconds, 0.0f, length);
        }
    }
    for (const AnimationBinding& b : bindings) {
        Entity* target = Find(root, b.path);
        // A binding without a target is skipped, and the others still apply.
        if (!target)
            continue;
        float v = b.curve.Evaluate(t);
        switch (b.property) {
            case AnimatedProperty::Scale:
                target->transform().SetLocalScale({v, v, 1});
                break;
            case AnimatedProperty::Rotation:
                target->transform().SetLocalRotation(v);
                break;
            case AnimatedProperty::Alpha:
                if (auto* g = target->GetComponent<Graphic>())
                    g->SetAlpha(v);
                break;
        }
    }
}

}  // namespace engine
