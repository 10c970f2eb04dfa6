#pragma once
// Shows on each help button how many free uses are left, or that the next one costs an ad,
// and dims the buttons whose paid use has no ad ready.
#include <string>

#include "ads/help_allowance.h"
#include "engine/component.h"
#include "engine/ui.h"
#include "localisation/text_localize_data.h"

namespace Packs {

class HelpBadges : public engine::Component {
  public:
    HelpAllowance* allowance = nullptr;
    engine::Text* undoCount = nullptr;
    engine::Text* shuffleCount = nullptr;
    engine::Text* hintCount = nullptr;
    // What a badge says once the next use costs an ad, in the current language; the
    // allowance's own mark when unset.
    TextLocalizeData* adBadge = nullptr;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void Refresh();
    void OnLanguageChanged(std::string code);
    // Whether an ad was ready when the badges were last shown.
    bool shownCanPay_ = false;
};

}  // namespace Packs
