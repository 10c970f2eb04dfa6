#pragma once
// "Level N" across the board as each level begins (and when a level is dealt again): it
// pops in, stays a moment and fades, then hides. The words are the top band's level label's,
// so they are in the player's language.
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "flow/level_generator_instance.h"

namespace GameComponents {

class MapView;

class LevelBanner : public engine::Component {
  public:
    LevelGeneratorInstance* levelGenerator = nullptr;
    engine::Text* source = nullptr;    // the label whose words it shows
    engine::Text* label = nullptr;     // its own
    engine::Entity* banner = nullptr;  // what shows and hides
    float showSeconds = 0.95f;         // short: the player may tap at once

    bool shown() const { return time_ >= 0; }
    // Sprung in and not yet fading: what a picture of it waits for.
    bool whole() const;

  protected:
    void Update() override;

  private:
    engine::InstanceId shownMap_ = 0;
    float time_ = -1;  // below 0: hidden
};

}  // namespace GameComponents
