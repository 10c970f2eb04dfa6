#pragma once
// A shower of paper pieces over its rectangle: they fall from above its top edge, drifting and
// turning over, and are gone after `seconds`. Nothing of it moves once it is over.
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ui.h"

namespace Packs {

class Confetti : public engine::Component {
  public:
    int pieces = 80;
    float seconds = 2.8f;
    std::vector<engine::Color> colours;

    void Play();
    bool playing() const { return time_ >= 0; }

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    struct Piece {
        engine::RectTransform* rect = nullptr;
        engine::Vec2 position{};
        engine::Vec2 velocity{};
        float width = 0;
        float turn = 0;   // turns per second
        float phase = 0;  // of the turning over
    };
    void Stop();
    std::vector<Piece> pieces_;
    float time_ = -1;
};

}  // namespace Packs
