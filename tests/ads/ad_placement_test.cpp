// Where and when ads appear: the interstitial pacing, the rewarded button, the app-open ad at
// start, and the banner's room in a canvas.
#include <gtest/gtest.h>

#include "ads/ads_controller.h"
#include "ads/auto_show_app_open_ads.h"
#include "ads/banner_size_view_ui.h"
#include "ads/button_reward.h"
#include "ads_fixture.h"
#include "engine/entity.h"
#include "engine/ui.h"
#include "support/memory_storage.h"

namespace ads_test {
namespace {

// Runs an AdsController on the ads manager and the test network, with a gap of 60 seconds and a
// minimum level of 3. The tests pick times and levels on either side of these two limits.
class PacingTest : public AdsTest {
  protected:
    void SetUp() override {
        StartNetwork();
        // With app-open ads off, they cannot add to the full-screen count that AskAt compares.
        ads->enableAppOpenAd = false;
        ads->enableRewardInterstitial = false;
        storage = world.CreateAsset<testing_support::MemoryDataStorage>("storage");
        level = testing_support::MakeSavedValue<Packs::SavedDataIntObject>(world, storage,
                                                                           "LevelIndex");
        controller = world.CreateAsset<Packs::AdsController>("AdsController");
        controller->adsManager = ads;
        controller->levelIndex = level;
        controller->minLevelIndexToShowAds = 3;
        controller->deltaTimeShowInterstitial = 60;
        controller->Init();
        // An interstitial is ready before any test begins, so a first refusal comes from the gap
        // or the level and not from a missing ad.
        ASSERT_TRUE(RunUntil([&] { return ads->InterstitialReady(); }, 20));
    }
    // Asks for an interstitial at `at` seconds of real time; true when one was shown. A shown
    // one is closed and the next is loaded before the test goes on.
    bool AskAt(double at) {
        // `at` is a point on the clock, not a delay, so the asks of one test must come in rising
        // order. Time spent on loading the next ad is taken off the following wait.
        RunSeconds(at - world.time.realtimeSinceStartup);
        // The presenter's count tells whether an ad really appeared, whatever the controller
        // reports.
        const int before = presenter.fullScreenShows;
        controller->ShowInterstitial();
        if (presenter.fullScreenShows == before)
            return false;
        presenter.Close();
        RunUntil([&] { return ads->InterstitialReady(); }, 10);
        return true;
    }

    testing_support::MemoryDataStorage* storage = nullptr;
    Packs::SavedDataIntObject* level = nullptr;
    Packs::AdsController* controller = nullptr;
};

TEST_F(PacingTest, AnInterstitialWaitsForItsGapAndTheLevel) {
    level->SetValue(5);
    struct Ask {
        double at;
        bool shown;
    };
    // The gap runs from the last shown ad, or from 0 before the first. So 30 - 0 is refused, 61 -
    // 0 passes, 100 - 61 = 39 is refused and 122 - 61 = 61 passes. The refusal at 100 must not
    // restart the gap, or 122 would fail.
    for (Ask ask : {Ask{30, false}, Ask{61, true}, Ask{100, false}, Ask{122, true}})
        EXPECT_EQ(AskAt(ask.at), ask.shown) << "at " << ask.at << " s";
    const auto lines = log->Messages();
    int refusals = 0;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The prefix ends before the times, since they differ between the two refusals.
    for (const std::string& line : lines)
        if (line.rfind(
                "Cannot Show Interstitial Because: adsManager.InterstitialReady() && "
                "GetTime() - _lastTimeShowInterstitial > deltaTimeShowInterstitial => True && ",
                0) == 0)
            ++refusals;
    EXPECT_EQ(refusals, 2);
}

// At 70 seconds the gap has passed and an ad is ready, so the level, 2 against a minimum of 3, is
// the only ground for refusal.
TEST_F(PacingTest, BelowTheMinimumLevelAReadyInterstitialIsRefused) {
    level->SetValue(2);
    EXPECT_FALSE(AskAt(70));
    EXPECT_TRUE(log->Contains(
        "Cannot Show Interstitial Because: adsManager.InterstitialReady() && GetTime() - "
        "_lastTimeShowInterstitial > deltaTimeShowInterstitial => True && 70 - 0 > 60"));
}

TEST_F(PacingTest, TheGapComesInWholeSecondsAndNeverBelowZero) {
    controller->SetDeltaTimeShowInterstitial(45);
    EXPECT_FLOAT_EQ(controller->deltaTimeShowInterstitial, 45.0f);
    controller->SetDeltaTimeShowInterstitial(-30);
    EXPECT_FLOAT_EQ(controller->deltaTimeShowInterstitial, 0.0f);
}

TEST_F(AdsTest, ARewardButtonTellsWhetherAnAdIsReady) {
    StartNetwork();
    Script("reward-1", {"slow"});
    ads->enableAppOpenAd = false;
    ads->enableRewardInterstitial = false;
    engine::Entity* e = world.CreateEntity("Button");
    // Kept inactive until the manager and both listeners are set, so that the "not ready" notice
    // given on activation is heard.
    e->SetActive(false);
    auto* button = e->AddComponent<Packs::ButtonReward>();
    button->adsManager = ads;
    std::vector<std::string> said;
    button->onRewardNotReady.AddListener([&] { said.push_back("not ready"); });
    button->onRewardReady.AddListener([&] { said.push_back("ready"); });
    e->SetActive(true);
    ads->Init();
    ASSERT_TRUE(RunUntil([&] { return ads->RewardVideoReady(); }, 20));
    // Three frames of 1/60 s let the button notice the ad. The exact comparison below also fails
    // on a repeated notice.
    RunSeconds(0.05);
    EXPECT_EQ(said, (std::vector<std::string>{"not ready", "ready"}));
}

TEST_F(AdsTest, TheAppOpenAdAtStartWaitsForTheSecondStart) {
    StartNetwork();
    ads->enableRewardInterstitial = false;
    // Each call plays one start of the app: a new entity with the component, in the same world and
    // over the same stored preferences.
    auto start = [&] {
        engine::Entity* e = world.CreateEntity("AutoShow");
        auto* autoShow = e->AddComponent<Packs::AutoShowAppOpenAds>();
        autoShow->adsManager = ads;
        return e;
    };
    engine::Entity* first = start();
    ads->Init();
    // The ad is available before the count is checked, so zero shows means it was held back, not
    // that it was still loading.
    ASSERT_TRUE(RunUntil([&] { return ads->AppOpenAdsAvailable(); }, 60));
    RunSeconds(0.2);
    EXPECT_EQ(presenter.fullScreenShows, 0) << "no app-open ad at the very first start";
    // The fallback is 1, so this passes only if the first start really stored 0. The second start
    // depends on that value.
    EXPECT_EQ(platform::PreferenceStore::Shared().GetInt("IsFirstOpen", 1), 0);
    world.Destroy(first);
    start();
    RunSeconds(0.2);
    EXPECT_EQ(presenter.fullScreenShows, 1);
}

// A banner's room in a 1920-unit-high canvas on a 960-pixel-high screen.
class BannerRoomTest : public testing_support::EngineTest {
  protected:
    // Gives the view a banner height and a change event set by the test, with no network behind
    // them.
    struct FakeAds : engine::Asset, Packs::IAdsManager {
        bool BannerShowing() const override { return showing; }
        float GetBannerHeightInPixels() override { return pixels; }
        engine::Event<bool>& OnBannerShowingChanged() override { return changed; }
        bool showing = false;
        float pixels = 0;
        engine::Event<bool> changed;
    };

    BannerRoomTest() {
        world.screen.width = 540;
        world.screen.height = 960;
        fake = world.CreateAsset<FakeAds>("ads");
        canvasEntity = world.CreateEntity("Canvas");
        // Inactive until a test has chosen the banner height and screen size, so the view first
        // wakes with those values.
        canvasEntity->SetActive(false);
        auto* canvas = canvasEntity->AddComponent<engine::Canvas>();
        canvas->referenceResolution = {1080, 1920};
        // Scaling follows the height alone: 960 / 1920 makes half a pixel per unit, so one pixel
        // is two units.
        canvas->matchWidthOrHeight = 1;
        canvasEntity->AddComponent<engine::RectTransform>();
        room = world.CreateEntity("Room", canvasEntity)->AddComponent<engine::RectTransform>();
        room->anchorMin = {0, 0};
        room->anchorMax = {1, 0};
        // The height of 7 is a marker; if it is still there after a frame, the view has not
        // written to the room.
        room->sizeDelta = {0, 7};
        view = room->entity()->AddComponent<Packs::BannerSizeViewUI>();
        view->adsManager.SetValue(fake);
        view->bannerRect = room;
    }
    FakeAds* fake = nullptr;
    engine::Entity* canvasEntity = nullptr;
    engine::RectTransform* room = nullptr;
    Packs::BannerSizeViewUI* view = nullptr;
};

TEST_F(BannerRoomTest, FiftyPixelsMakeAHundredUnitsAndHalfAUnitChangesNothing) {
    fake->pixels = 0.25f;  // half a canvas unit
    canvasEntity->SetActive(true);
    backend.Step();
    EXPECT_FLOAT_EQ(room->sizeDelta.y, 7) << "rounds to 0: a fresh view leaves it alone";
    // A banner that arrives is announced, as the manager does when one loads.
    fake->pixels = 50;
    // The event carries false, yet the room grows to 50 * 2 = 100: the height comes from the ads
    // manager, not from the event's value.
    fake->changed.Raise(false);
    backend.Step();
    EXPECT_NEAR(room->size().y, 100, 0.01);
    EXPECT_TRUE(log->Contains("Banner Showing Changed: False"));
}

// A screen height of 0 makes the canvas scale 0, and 50 pixels divided by that would be infinite.
// The room must keep its marker height of 7.
TEST_F(BannerRoomTest, AMinimisedWindowLeavesNoRoomRatherThanInfinite) {
    fake->pixels = 50;
    world.screen.height = 0;
    canvasEntity->SetActive(true);
    backend.Step();
    EXPECT_TRUE(std::isfinite(room->sizeDelta.y));
    EXPECT_FLOAT_EQ(room->sizeDelta.y, 7);
}

}  // namespace
}  // namespace ads_test
