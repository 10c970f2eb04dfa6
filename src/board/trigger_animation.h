#pragma once
// The animation clips behind an animator's triggers: what an animation state machine
// would play for "WrongClick", "FadeIn", "Place" and the rest. Clips change only how the
// renderer draws (its drawing scale, offset and tint), so game logic that reads the entity's
// placement and colour is never disturbed. Every clip but the shrink ends where it began.
#include <map>
#include <string>

#include "engine/animator.h"
#include "engine/component.h"
#include "engine/math.h"
#include "engine/render.h"

namespace GameComponents {

enum class Clip { None, Pop, FadeIn, Shake, Shrink, Bounce };

class TriggerAnimation : public engine::Component {
  public:
    engine::Animator* animator = nullptr;
    engine::Renderer* renderer = nullptr;
    // Trigger name -> clip; a table shared by every node that animates alike (a board holds
    // hundreds of tiles), so it is pointed at, never owned. None: no trigger plays anything.
    const std::map<std::string, Clip>* clips = nullptr;
    std::string holdBool = "Holding";  // while true, the node is held slightly larger
    float holdScale = 1.1f;

    // The clips every tile and tray tile uses for the triggers the game sets.
    static const std::map<std::string, Clip>& TileClips();

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void OnTrigger(std::string name);
    void OnBool(std::string name, bool value);
    void Apply(float scale, float offsetX, engine::Color tint);

    Clip playing_ = Clip::None;
    float time_ = 0;
    bool holding_ = false;
    float holdAmount_ = 0;
};

}  // namespace GameComponents
