// The ads manager on a virtual clock against the real test ad network over loopback.
#include <gtest/gtest.h>

#include "ads/ads_controller.h"
#include "ads/auto_show_app_open_ads.h"
#include "ads/banner_size_view_ui.h"
#include "ads/button_reward.h"
#include "ads_fixture.h"
#include "engine/entity.h"
#include "engine/ui.h"

namespace ads_test {
namespace {

// Only the rewarded format is wanted, so the others' loads do not crowd the queue.
class RewardOnlyTest : public AdsTest {
  protected:
    // The two formats are switched off before Init. Interstitial and banner stay on, so the queue
    // is still shared with them.
    void Start() {
        ads->enableAppOpenAd = false;
        ads->enableRewardInterstitial = false;
        ads->Init();
    }
};

// Checks the retry delays through the times at which loads start, as the recording SDK noted them
// in game seconds.
TEST_F(RewardOnlyTest, FailedLoadsRetryAfterDoublingDelaysAndASuccessResetsThem) {
    StartNetwork();
    // Five errors and a fill make six loads and so five gaps to measure.
    Script("reward-1", {"error", "error", "error", "error", "error", "fill"});
    // The other formats never fill, so their delays grow too, but apart.
    Script("inter-1", std::vector<std::string>(8, "nofill"));
    Start();
    // The five delays add up to 92 seconds, and up to 3 more for each turn in the queue gives 107,
    // well inside the limit.
    ASSERT_TRUE(RunUntil([&] { return ads->RewardVideoReady(); }, 200));
    std::vector<double> times = recording->TimesOf("rewarded");
    ASSERT_EQ(times.size(), 6u);
    // The delay doubles from 4 and stops at 32. The fifth failure is there to show the cap:
    // without it the last gap would be 64.
    const double expected[] = {4, 8, 16, 32, 32};
    for (int i = 0; i < 5; ++i) {
        const double gap = times[i + 1] - times[i];
        // The retry waits its delay, then takes its turn in the one-a-second queue.
        EXPECT_GE(gap, expected[i] - 0.02) << "retry " << i + 1;
        EXPECT_LE(gap, expected[i] + 3.0) << "retry " << i + 1;
    }
    // Each format keeps its own delay, so the three checks together show that neither a failure
    // nor a success in one format touches another.
    EXPECT_FLOAT_EQ(ads->DelayOf("Reward"), 4) << "a success resets the delay";
    EXPECT_GT(ads->DelayOf("Interstitial"), 4) << "its own failures";
    EXPECT_FLOAT_EQ(ads->DelayOf("RewardedInterstitial"), 4) << "never failed, never slowed";
}

// Checks both the order of the first loads and the spacing the queue puts between them.
TEST_F(AdsTest, LoadsQueuedInOneFrameStartOneSecondApartInOrder) {
    StartNetwork();
    ads->enableAppOpenAd = false;
    ads->enableRewardInterstitial = false;
    ads->Init();
    // Rewarded, interstitial and banner fill at once, so the first-time loader queues each as
    // soon as the one before is ready; the queue spaces their starts.
    ASSERT_TRUE(RunUntil([&] { return recording->loads.size() >= 3; }, 30));
    ASSERT_EQ(recording->loads[0].format, "rewarded");
    ASSERT_EQ(recording->loads[1].format, "interstitial");
    ASSERT_EQ(recording->loads[2].format, "banner");
    // Frames last 1/60 second, so a one-second wait can end a frame early or late. The lower bound
    // leaves about one frame of slack and the upper one about six.
    for (int i = 0; i < 2; ++i) {
        const double gap = recording->loads[i + 1].at - recording->loads[i].at;
        EXPECT_GE(gap, 0.98);
        EXPECT_LE(gap, 1.1);
    }
    // The very first request waits for the queue's first second.
    EXPECT_GE(recording->loads[0].at, 0.98);
}

// A format that does not fill must hold up the next ones for ten seconds and no longer.
TEST_F(AdsTest, TheFirstTimeLoaderWaitsUpToTenSecondsForEachFormat) {
    StartNetwork();
    // The first load starts at about 1 second and its retry 4 seconds later. The following delay
    // of 8 seconds ends after the ten-second limit, so the four outcomes last beyond the timeout.
    Script("reward-1", std::vector<std::string>(4, "nofill"));
    ads->enableAppOpenAd = false;
    ads->enableRewardInterstitial = false;
    ads->Init();
    ASSERT_TRUE(RunUntil([&] { return log->Contains("Timeout Load: Rewarded Ads"); }, 20));
    // World time starts at zero, so the clock itself is the length of the wait.
    EXPECT_NEAR(world.time.time, 10.0, 0.2);
    ASSERT_TRUE(RunUntil([&] { return log->Contains("Load Success: Interstitial Ads"); }, 20));
    // Queued at once, loaded one queue pass later.
    EXPECT_NEAR(world.time.time, 11.0, 1.1);
    ASSERT_TRUE(RunUntil([&] { return log->Contains("AdsManager Load First Time Done!"); }, 20));
    EXPECT_TRUE(log->Contains("Load Success: Banner Ads"));
    // rfind with position 0 can match at the start alone, so this asks whether the first log line
    // begins with that text.
    const auto lines = log->Messages();
    EXPECT_EQ(lines.front().rfind("Mobile Ads Initialized", 0), 0u);
}

// The recording SDK counts the thread of each SDK callback, while the listener notes the thread of
// the manager's own event. Between the two, the manager must move the work to the main thread.
TEST_F(AdsTest, CallbacksArriveOffTheMainThreadAndHandlersRunOnIt) {
    StartNetwork();
    ads->enableAppOpenAd = false;
    ads->enableRewardInterstitial = false;
    bool loadedOnMain = false;
    struct Listener : engine::Object {
        void OnLoaded() { onMain = std::this_thread::get_id() == main; }
        // The listener is built on the test's thread, which also steps the frames, so this is the
        // main thread's id.
        std::thread::id main = std::this_thread::get_id();
        bool* out = nullptr;
        bool onMain = false;
    } listener;
    // Subscribed before Init, so that the first load cannot finish unheard.
    ads->OnRewardLoaded().Subscribe(&listener, &Listener::OnLoaded);
    ads->Init();
    ASSERT_TRUE(RunUntil([&] { return ads->RewardVideoReady(); }, 10));
    loadedOnMain = listener.onMain;
    EXPECT_TRUE(loadedOnMain);
    EXPECT_GT(recording->callbacksOffMain.load(), 0);
    // Zero here matters as much as the count above: one callback on the main thread would mean
    // that the test no longer exercises the handover.
    EXPECT_EQ(recording->callbacksOnMain.load(), 0);
}

// Follows the height through three sources: 0 with nothing stored, 120 from the store while no
// banner exists, and then the loaded banner's own height.
TEST_F(AdsTest, BannerHeightIsRememberedAboveOnePixelOnly) {
    StartNetwork();
    platform::PreferenceStore& store = platform::PreferenceStore::Shared();
    EXPECT_FLOAT_EQ(ads->GetBannerHeightInPixels(), 0) << "a fresh install, no view";
    store.SetFloat("SavedGetBannerHeightInPixels", 120);
    EXPECT_FLOAT_EQ(ads->GetBannerHeightInPixels(), 120) << "no view yet: the last run's height";
    ads->enableAppOpenAd = false;
    ads->enableRewardInterstitial = false;
    ads->Init();
    ASSERT_TRUE(RunUntil([&] { return log->Contains("Banner Ads Loaded!"); }, 30));
    // The presenter reports 3 pixels per unit, so a banner 50 units high gives 150. The loaded
    // height also replaces the stored 120.
    EXPECT_FLOAT_EQ(ads->GetBannerHeightInPixels(), 150);
    EXPECT_FLOAT_EQ(store.GetFloat("SavedGetBannerHeightInPixels"), 150);
}

// The listener collects every raised value, so a repeated notice would show up as an extra entry
// in the list.
TEST_F(AdsTest, BannerShowingChangesAreRaisedOncePerChange) {
    StartNetwork();
    struct Listener : engine::Object {
        void On(bool v) { seen.push_back(v); }
        std::vector<bool> seen;
    } l;
    ads->OnBannerShowingChanged().Subscribe(&l, &Listener::On);
    ads->HideBanner();
    EXPECT_TRUE(l.seen.empty()) << "hiding a banner never shown raises nothing";
    // The first call raises false because the banner is wanted but not loaded. The second changes
    // nothing and raises nothing.
    ads->ShowBanner();
    ads->ShowBanner();
    EXPECT_EQ(l.seen, (std::vector<bool>{false})) << "not loaded yet";
    ads->enableAppOpenAd = false;
    ads->enableRewardInterstitial = false;
    ads->Init();
    // No further ShowBanner call is needed: the earlier request is remembered, and the banner
    // appears once it has loaded.
    ASSERT_TRUE(RunUntil([&] { return ads->BannerShowing(); }, 30));
    EXPECT_EQ(l.seen, (std::vector<bool>{false, true}));
    EXPECT_TRUE(presenter.bannerShown);
    ads->HideBanner();
    EXPECT_EQ(l.seen, (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(presenter.bannerShown);
}

// Three hours exactly is already too old, so the bound is strict.
TEST_F(AdsTest, AnAppOpenAdIsAvailableForLessThanThreeHours) {
    StartNetwork();
    auto now = std::chrono::system_clock::now();
    // The manager reads the test's variable by reference. Changing it ages the ad by hours without
    // running a frame.
    ads->utcNow = [&now] { return now; };
    ads->enableRewardInterstitial = false;
    ads->Init();
    ASSERT_TRUE(RunUntil([&] { return log->Contains("App Open Ads Loaded!"); }, 60));
    const auto loaded = now;
    now = loaded + std::chrono::hours(2) + std::chrono::minutes(59);
    EXPECT_TRUE(ads->AppOpenAdsAvailable());
    now = loaded + std::chrono::hours(3);
    EXPECT_FALSE(ads->AppOpenAdsAvailable());
}

// Both calls share one counter, which tells the refused request's callback from that of the ad on
// screen by when each runs.
TEST_F(AdsTest, AnAppOpenAdShowingAlreadyIsRefusedWithBothFlags) {
    StartNetwork();
    ads->enableRewardInterstitial = false;
    ads->Init();
    ASSERT_TRUE(RunUntil([&] { return ads->AppOpenAdsAvailable(); }, 60));
    int dismissed = 0;
    ads->ShowAppOpenAds([&] { ++dismissed; });
    ASSERT_TRUE(RunUntil([&] { return ads->AppOpenAdsShowing(); }, 5));
    ads->ShowAppOpenAds([&] { ++dismissed; });
    EXPECT_TRUE(log->Contains("AppOpenAdsAvailable:True; AppOpenAdsShowing:True"));
    // The refused call answers at once, with no frame in between. The ad on screen adds the second
    // count after Close.
    EXPECT_EQ(dismissed, 1) << "the refused one";
    presenter.Close();
    ASSERT_TRUE(RunUntil([&] { return dismissed == 2; }, 5));
    EXPECT_FALSE(ads->AppOpenAdsShowing());
}

// Going to the background must be noted in the log but show nothing, and coming back must show
// exactly one ad.
TEST_F(AdsTest, TheForegroundShowsAnAppOpenAdAndFocusAloneDoesNot) {
    StartNetwork();
    ads->enableRewardInterstitial = false;
    ads->Init();
    ASSERT_TRUE(RunUntil([&] { return ads->AppOpenAdsAvailable(); }, 60));
    // Later checks compare with this count, so an ad shown during start-up would not disturb them.
    const int before = presenter.fullScreenShows;
    sdk->NotifyAppState(platform::AppState::Background);
    RunSeconds(0.1);
    EXPECT_EQ(presenter.fullScreenShows, before);
    EXPECT_TRUE(log->Contains("App State Changed: Background"));
    sdk->NotifyAppState(platform::AppState::Foreground);
    RunSeconds(0.1);
    EXPECT_TRUE(log->Contains("Should Show App Open Ads:True"));
    EXPECT_EQ(presenter.fullScreenShows, before + 1);
}

// One order of reward notice and close, with the calls the game must hear.
struct RewardCase {
    const char* name;
    bool earned;
    // The length is used when the close comes last. For a negative value the sign alone counts,
    // and without a reward it is not read.
    double closeAfter;  // seconds from the reward notice to the close (negative: before)
    std::vector<std::string> expected;
};

class RewardOrderTest : public AdsTest, public ::testing::WithParamInterface<RewardCase> {};

// Runs each case through one shown ad, then compares what the game heard with what the network
// recorded.
TEST_P(RewardOrderTest, ExactlyOneOfSuccessAndCancelRunsBeforeClose) {
    StartNetwork();
    ads->enableAppOpenAd = false;
    ads->enableRewardInterstitial = false;
    ads->Init();
    ASSERT_TRUE(RunUntil([&] { return ads->RewardVideoReady(); }, 10));
    std::vector<std::string> calls;
    ads->ShowReward([&] { calls.push_back("open"); }, [&] { calls.push_back("failed"); },
                    [&] { calls.push_back("close"); }, [&] { calls.push_back("cancel"); },
                    [&] { calls.push_back("success"); });
    // A few frames let the ad open before the player acts on it.
    RunSeconds(0.05);
    const RewardCase& c = GetParam();
    if (c.earned && c.closeAfter >= 0) {
        presenter.EarnReward();
        RunSeconds(c.closeAfter);
        presenter.Close();
    } else if (c.earned) {
        // The notice arrives 0.1 s after the close: still inside the 0.2-second wait.
        presenter.Close();
        RunSeconds(0.1);
        presenter.EarnReward();
    } else {
        presenter.Close();
    }
    // Long enough for the 0.2-second wait after a close to end, so that cancel or success and then
    // close have run.
    RunSeconds(0.5);
    EXPECT_EQ(calls, c.expected);
    // The network saw what the game heard.
    std::vector<std::string> events = Events("reward-1");
    // The network lists events as they happened. In the late case it has dismiss before reward,
    // although the game hears success before close because the manager holds the close back.
    std::vector<std::string> expectedEvents = {"impression"};
    if (c.earned && c.closeAfter >= 0)
        expectedEvents.push_back("reward");
    expectedEvents.push_back("dismiss");
    if (c.earned && c.closeAfter < 0)
        expectedEvents.push_back("reward");
    EXPECT_EQ(events, expectedEvents);
}

// The case name becomes part of the test name, for which the test library accepts letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RewardOrderTest,
    ::testing::Values(RewardCase{"closedWithoutReward", false, 0, {"open", "cancel", "close"}},
                      RewardCase{"rewardThenClose", true, 0.3, {"open", "success", "close"}},
                      RewardCase{"rewardJustAfterClose", true, -0.1, {"open", "success", "close"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, ARewardedAdShownTwiceNeverPaysTwice) {
    StartNetwork();
    // One fill and then refusals leave the used ad as the only one ever loaded, so a second
    // payment could come from nowhere else.
    Script("reward-1", {"fill", "nofill", "nofill", "nofill"});
    ads->enableAppOpenAd = false;
    ads->enableRewardInterstitial = false;
    ads->Init();
    ASSERT_TRUE(RunUntil([&] { return ads->RewardVideoReady(); }, 10));
    int success = 0, failed = 0;
    ads->ShowReward(
        {}, [&] { ++failed; }, {}, {}, [&] { ++success; });
    RunSeconds(0.05);
    presenter.EarnReward();
    presenter.Close();
    RunSeconds(0.5);
    EXPECT_EQ(success, 1);
    // No new ad has filled: the used one is not ready, and a second show pays nothing.
    ads->ShowReward(
        {}, [&] { ++failed; }, {}, {}, [&] { ++success; });
    RunSeconds(0.5);
    EXPECT_EQ(success, 1);
    // The counter is shared by both shows, so exactly one failure means that the first opened and
    // the second did not.
    EXPECT_EQ(failed, 1);
}

// Three seconds would be enough for the first loads to start, since the queue lets one go each
// second.
TEST_F(AdsTest, WithAdsOffNothingLoadsAndARewardAnswersFailedToOpen) {
    StartNetwork();
    ads->enableAds = false;
    ads->Init();
    RunSeconds(3);
    EXPECT_TRUE(recording->loads.empty());
    EXPECT_FALSE(ads->RewardVideoReady());
    EXPECT_FALSE(ads->InterstitialReady());
    bool failed = false;
    ads->ShowReward({}, [&] { failed = true; }, {}, {}, {});
    // Checked without running a frame: the failure callback must have run before ShowReward
    // returned.
    EXPECT_TRUE(failed);
}

}  // namespace
}  // namespace ads_test
