#pragma once
// The open and close animation of a dialog: its panel grows in with a little overshoot
// and shrinks out while the popup waits for its close time.
#include "engine/component.h"
#include "engine/ui.h"

namespace Packs {

class PopupAnimation : public engine::Component {
  public:
    engine::RectTransform* panel = nullptr;
    engine::Image* shade = nullptr;  // fades in and out with the panel
    float openSeconds = 0.22f;
    float closeSeconds = 0.2f;

    void PlayOpen();
    void PlayClose();

  protected:
    void Update() override;

  private:
    static constexpr float kRoom = 0.94f;  // of the window a panel may take at most
    float FitScale() const;
    enum class Phase { Rest, Opening, Closing } phase_ = Phase::Rest;
    float time_ = 0;
    float shadeAlpha_ = -1;  // the shade's own alpha, read the first time
};

}  // namespace Packs
