/*
 * Builds the advertising objects and ties them to the rest of the game in two steps. Create reads
 * the settings, makes the manager, controller and allowance, and makes the SDK only when ads are
 * enabled. Wire then connects these to the scene: the allowance's listeners are added in either
 * case, while the presenter, start-up actions, interstitial and banner room follow only with ads
 * on. Wire uses the assets that Create filled, so Create has to run first.
 */
#include "ads/install.h"

#include "ads/app_state_relay.h"
#include "ads/auto_show_app_open_ads.h"
#include "ads/banner_size_view_ui.h"
#include "ads/follow_banner_room.h"
#include "board/install.h"
#include "core/json_read.h"
#include "engine/entity.h"
#include "flow/install.h"
#include "flow/popup_game_over.h"
#include "leaderboard/install.h"
#include "localisation/install.h"
#include "localisation/localized_ui.h"
#include "platform/device_info.h"
#include "platform/preference_store.h"
#include "saved_data/install.h"
#include "screens/install.h"
#include "screens/scene_start_actions.h"
#include "toasts/install.h"

namespace Packs {

namespace {

// Matches the exact text of EnumName, so a name in another letter case, an unknown one or an empty
// one gives the fallback.
platform::BannerPosition PositionNamed(const std::string& name, platform::BannerPosition fallback) {
    for (auto p : {platform::BannerPosition::Top, platform::BannerPosition::Bottom,
                   platform::BannerPosition::TopLeft, platform::BannerPosition::TopRight,
                   platform::BannerPosition::BottomLeft, platform::BannerPosition::BottomRight,
                   platform::BannerPosition::Center})
        if (name == platform::EnumName(p))
            return p;
    return fallback;
}

}  // namespace

void AdsConfig::Read(const nlohmann::json& ads, const nlohmann::json& helpsSection) {
    using core::json_read::Read;
    Read(ads, "enableAds", enableAds);
    Read(ads, "networkUrl", networkUrl);
    std::string position;
    // The position is read as text and then looked up, with the present value as fallback: an
    // unknown name leaves the banner at Bottom unless the field was changed beforehand.
    Read(ads, "bannerPosition", position);
    bannerPosition = PositionNamed(position, bannerPosition);
    Read(ads, "enableRewardInterstitial", enableRewardInterstitial);
    Read(ads, "enableAppOpenAd", enableAppOpenAd);
    Read(ads, "triggerOnFirstOpen", triggerOnFirstOpen);
    Read(ads, "bannerId", bannerId);
    Read(ads, "interstitialId", interstitialId);
    Read(ads, "rewardId", rewardId);
    Read(ads, "rewardInterstitialId", rewardInterstitialId);
    Read(ads, "appOpenAdId", appOpenAdId);
    Read(ads, "minLevelIndexToShowAds", minLevelIndexToShowAds);
    Read(ads, "deltaTimeShowInterstitial", deltaTimeShowInterstitial);
    Read(ads, "requestTimeoutSeconds", requestTimeoutSeconds);
    Read(helpsSection, "freeUndos", helps.freeUndos);
    Read(helpsSection, "freeShuffles", helps.freeShuffles);
    Read(helpsSection, "freeHints", helps.freeHints);
    Read(helpsSection, "freeContinue", helps.freeContinue);
}

void AdsInstaller::Create(engine::Installation& installation) {
    config.Read(installation.Section("ads"), installation.Section("helps"));
    engine::World& world = installation.world();
    // The pointers below are copied out of these installers' assets now, so the saved-data, flow
    // and board installers must have filled them before this runs.
    const auto& data = installation.Get<SavedDataInstaller>();
    const auto& flow = installation.Get<GameComponents::FlowInstaller>().assets;
    const auto& board = installation.Get<GameComponents::BoardInstaller>().assets.board;

    assets.manager = world.CreateAsset<AdsManager>("AdsManager");
    AdsManager* m = assets.manager;
    m->enableAds = config.enableAds;
    m->bannerPosition = config.bannerPosition;
    m->enableRewardInterstitial = config.enableRewardInterstitial;
    m->enableAppOpenAd = config.enableAppOpenAd;
    m->androidBannerId = config.bannerId;
    m->androidInterstitialId = config.interstitialId;
    m->androidRewardId = config.rewardId;
    m->androidRewardInterstitialId = config.rewardInterstitialId;
    m->androidAppOpenAdId = config.appOpenAdId;
    // With ads off the manager still exists, but this installer gives it neither an SDK nor
    // main-thread work.
    if (config.enableAds) {
        platform::HttpAdsSdk::Options options;
        // Without a networkUrl the address is built from the leaderboard's url with "/ads" added
        // at the end; a url that already ends in a slash would get a double one.
        options.baseUrl = config.networkUrl.empty()
                              ? installation.Get<LeaderboardInstaller>().config.url + "/ads"
                              : config.networkUrl;
        options.deviceId =
            platform::DeviceInfo(platform::PreferenceStore::Shared()).DeviceUniqueIdentifier();
        // Seconds become whole milliseconds: 8 gives 8000 and 0.5 gives 500, and anything below a
        // millisecond is cut off.
        options.timeout =
            std::chrono::milliseconds(static_cast<long long>(config.requestTimeoutSeconds * 1000));
        // The assets own the SDK. The manager, its work callback and the state relay made in Wire
        // keep plain pointers to it, so it must stay in place as long as they can be used.
        assets.sdk = std::make_unique<platform::HttpAdsSdk>(options);
        m->sdk = assets.sdk.get();
        platform::HttpAdsSdk* sdk = assets.sdk.get();
        m->sdkMainThreadWork = [sdk] { sdk->RunMainThreadWork(); };
    }

    assets.controller = world.CreateAsset<AdsController>("AdsController");
    assets.controller->adsManager = m;
    assets.controller->levelIndex = flow.levelIndex;
    assets.controller->minLevelIndexToShowAds = config.minLevelIndexToShowAds;
    assets.controller->deltaTimeShowInterstitial = config.deltaTimeShowInterstitial;

    assets.allowance = world.CreateAsset<HelpAllowance>("HelpAllowance");
    HelpAllowance* a = assets.allowance;
    a->config = config.helps;
    // Null makes CanPayWithAd false and makes PayWithAd answer kNoHelpsLeft instead of
    // kAdNotReady, so the player isn't told to wait for an ad that will not come.
    a->adsManager = config.enableAds ? m : nullptr;
    a->help = board.helpInstance;
    a->levelGenerator = flow.levelGenerator;
    a->levelIndex = flow.levelIndex;
    a->helpsLevel = data.Value<SavedDataIntObject>(world, data.assets.progress, "HelpsLevel");
    // A default of -1 differs from any level index of zero or more, so a player without a saved
    // attempt gets a refill on the first board.
    a->helpsLevel->defaultValue = -1;
    a->undoLeft = data.Value<SavedDataIntObject>(world, data.assets.progress, "UndoLeft");
    a->shuffleLeft = data.Value<SavedDataIntObject>(world, data.assets.progress, "ShuffleLeft");
    a->freeContinueLeft =
        data.Value<SavedDataIntObject>(world, data.assets.progress, "FreeContinueLeft");
    a->hintLeft = data.Value<SavedDataIntObject>(world, data.assets.progress, "HintLeft");
}

void AdsInstaller::Wire(engine::Installation& installation, const engine::SceneSlots& slots) {
    engine::World& world = installation.world();
    auto& screens = installation.Get<ScreensInstaller>();
    auto& flow = installation.Get<GameComponents::FlowInstaller>().assets;
    AdsController* controller = assets.controller;
    HelpAllowance* allowance = assets.allowance;

    // Every board started is an attempt for the allowance to count.
    if (flow.generator)
        flow.generator->onMapGenerated.AddListener([allowance] { allowance->OnBoardStarted(); });
    // A paid continue: the game-over popup's button goes through the allowance.
    if (flow.continueButton) {
        GameComponents::PopupGameOver* popup = flow.gameOverPopup;
        // The listeners already on the button go first; one that continued the game directly would
        // let the player go on without spending the free use or watching an ad.
        flow.continueButton->onClick.RemoveAllListeners();
        flow.continueButton->onClick.AddListener(
            [allowance, popup] { allowance->Continue([popup] { popup->Continue(); }); });
    }
    // A help that cannot be given says why, in the player's language.
    TextCatalog& texts = *installation.Get<LocalisationInstaller>().assets.texts;
    ToastEvent* toasts = installation.Get<ToastsInstaller>().assets.toastEvent;
    TextLocalizeData* adNotReady = texts.Text("ToastAdNotReady");
    TextLocalizeData* noHelpsLeft = texts.Text("ToastNoHelpsLeft");
    TextLocalizeData* adNotShown = texts.Text("ToastAdNotShown");
    // Added before the enableAds check below, because with ads off the allowance still has to say
    // that no helps are left.
    allowance->onAdNotReady.AddListener(
        [toasts, adNotReady, noHelpsLeft, adNotShown](const std::string& why) {
            // `why` is a std::string, so these compare the text and not the pointers. Any reason
            // other than the two named here shows the not-ready toast.
            toasts->InvokeEventShowToastLocalize(why == HelpAllowance::kNoHelpsLeft  ? noHelpsLeft
                                                 : why == HelpAllowance::kAdNotShown ? adNotShown
                                                                                     : adNotReady);
        });
    // Everything past this point relies on assets.sdk, which is null with ads off; the presenter
    // then stays null too.
    if (!config.enableAds)
        return;

    assets.presenter = AdPresenterView::Build(*screens.assets.ui, slots.root);
    // The strip and the card each may hold a mark of their own; a holder without one is passed
    // over.
    for (engine::Entity* holder :
         {assets.presenter->bannerStrip, assets.presenter->cardPanel->entity()})
        if (engine::Entity* mark = holder->FindChild("AdMark"))
            Localize(mark->GetComponent<engine::Text>(), texts.Text("AdMark"));
    assets.presenter->rewardIn = texts.Text("AdRewardIn");
    assets.presenter->rewardEarned = texts.Text("AdRewardEarned");
    // Handed over after its texts are set, so the SDK never has a presenter with the reward lines
    // missing.
    assets.sdk->SetPresenter(assets.presenter);

    engine::Entity* services = world.CreateEntity("Ads", slots.root);
    auto* start = services->AddComponent<SceneStartActions>();
    // Runs when the start actions fire and not during wiring; Init comes before the banner is
    // requested.
    start->onStart.AddListener([controller] {
        controller->Init();
        controller->ShowBanner();
    });
    auto* autoShow = services->AddComponent<AutoShowAppOpenAds>();
    autoShow->adsManager = assets.manager;
    autoShow->triggerOnFirstOpen = config.triggerOnFirstOpen;
    platform::HttpAdsSdk* sdk = assets.sdk.get();
    services->AddComponent<AppStateRelay>()->notify = [sdk](platform::AppState s) {
        sdk->NotifyAppState(s);
    };

    // Moving on from a won level is the moment for an interstitial.
    if (flow.nextButton)
        flow.nextButton->onClick.AddListener([controller] { controller->ShowInterstitial(); });

    // The in-play bottom band stands on the banner's room.
    if (slots.hud && slots.hudBottom) {
        UiKit& ui = *screens.assets.ui;
        engine::RectTransform* room =
            ui.Rect(slots.hud, "BannerRoom", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 0}});
        // The view and the follower must share this one rectangle: the view sizes it to the
        // banner, and the follower reads its height to lift the band. With a room 120 units high,
        // the band rises by 120 while bannerShowing is true and returns to its base when it turns
        // false.
        auto* view = room->entity()->AddComponent<BannerSizeViewUI>();
        view->adsManager.SetValue(assets.manager);
        view->bannerRect = room;
        auto* follow = slots.hud->AddComponent<FollowBannerRoom>();
        view->onAdShowing.AddListener([follow] { follow->bannerShowing = true; });
        view->onAdHiding.AddListener([follow] { follow->bannerShowing = false; });
        // The follower's Update does nothing until both room and band are set, so a bottom slot
        // without a RectTransform just leaves the band unmoved.
        follow->room = room;
        follow->band = slots.hudBottom->GetComponent<engine::RectTransform>();
    }
}

}  // namespace Packs
