#pragma once
// Ads drawn in the game's window: the banner as a strip at its position, the full-screen
// formats as a card over a shade that takes every press, with a countdown and a close
// button. A rewarded card pays only once its watch time has passed; closing earlier cancels.
// A click on an ad opens its link with the desktop's link handler.
#include <memory>

#include "engine/component.h"
#include "localisation/text_localize_data.h"
#include "platform/ads_sdk.h"
#include "screens/ui_kit.h"

namespace Packs {

class AdPresenterView : public engine::Component, public platform::AdPresenter {
  public:
    // Built by `Build`; the canvas draws above every popup.
    UiKit* ui = nullptr;
    engine::Entity* bannerStrip = nullptr;
    engine::Text* bannerText = nullptr;
    engine::Entity* card = nullptr;
    engine::Image* cardPanel = nullptr;
    engine::Text* cardHeadline = nullptr;
    engine::Text* cardBody = nullptr;
    engine::Text* cardCountdown = nullptr;
    // The countdown's words in the current language ("Reward in {0}", "Reward earned"); the
    // English ones when unset.
    TextLocalizeData* rewardIn = nullptr;
    TextLocalizeData* rewardEarned = nullptr;
    // Links are opened through here; tests and the headless game leave it to the default.
    std::function<void(const std::string&)> openLink;

    // The presenter on its own canvas below `parent`.
    static AdPresenterView* Build(UiKit& ui, engine::Entity* parent);

    void ShowBanner(const platform::AdContent& ad, platform::BannerPosition position,
                    platform::PresentedAdListener listener) override;
    void HideBanner() override;
    float BannerPixels(int densityUnits) const override;
    int ScreenWidth() const override;
    void ShowFullScreen(const platform::AdContent& ad,
                        platform::PresentedAdListener listener) override;

    bool CardShowing() const;
    // What a player does with the card; the buttons call these.
    void ClickCard();
    void CloseCard();
    void ClickBanner();

  protected:
    void Update() override;

  private:
    void OpenLink(const std::string& link);

    platform::AdContent _banner;
    platform::PresentedAdListener _bannerListener;
    platform::AdContent _cardAd;
    platform::PresentedAdListener _cardListener;
    float _watched = 0;
    bool _rewarded = false;
};

}  // namespace Packs
