#pragma once
// Shows on each help button how many free uses are left, or that the next one costs an ad,
// and dims the buttons whose paid use has no ad ready.
#include "ads/help_allowance.h"
#include "engine/component.h"
#include "engine/ui.h"

namespace Packs {

class HelpBadges : public engine::Component {
  public:
    HelpAllowance* allowance = nullptr;
    engine::Text* undoCount = nullptr;
    engine::Text* shuffleCount = nullptr;
    engine::Text* hintCount = nullptr;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void Refresh();
};

}  // namespace Packs
