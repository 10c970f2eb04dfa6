/*
 * Exercises the screens shown after a level: rows of stars, the progress bar with its star marks,
 * the bonus and rank labels, and the level-completed popup. Each fixture builds on the one before
 * it, so the later tests reuse the star helpers and the popup wired by the flow fixture. Time
 * moves only when a test steps the backend, which makes reveal delays and eased values exact to
 * the frame. The rank tests add a loopback listener that supplies login and top-list replies, so
 * they also wait in real time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "flow/star_progress.h"
#include "flow_fixture.h"
#include "support/capture_server.h"

using namespace GameComponents;
using board_testing::FlowTest;

namespace {

class ResultScreensTest : public FlowTest {
  protected:
    // Builds a row of unlit stars: each On child starts inactive while its Off twin stays active.
    // Without a parent the row stands at the top of the world.
    StarView* MakeStars(int count, engine::Entity* parent = nullptr) {
        engine::Entity* row = world.CreateEntity("Row", parent);
        auto* view = row->AddComponent<StarView>();
        for (int i = 0; i < count; ++i) {
            engine::Entity* star = world.CreateEntity("Star", row);
            auto* a = star->AddComponent<AStarView>();
            a->onView = world.CreateEntity("On", star);
            a->onView->SetActive(false);
            a->offView = world.CreateEntity("Off", star);
            view->stars.push_back(a);
        }
        return view;
    }
    static int LitCount(const StarView* view) {
        int n = 0;
        for (bool on : Lit(view))
            n += on ? 1 : 0;
        return n;
    }
    // The two labels as the popup's animation leaves them at these fractions.
    std::pair<std::string, std::string> Labels(float bonus, float rank) {
        // Writes the fractions straight into the component in place of a running animation, then
        // steps one frame, since the label texts are read only after an update.
        increase->percentBonusScore = bonus;
        increase->percentRank = rank;
        backend.Step();
        return {textScore->text(), textRank->text()};
    }
};

TEST_F(ResultScreensTest, SetStarLightsExactlyTheFirstCount) {
    StarView* view = MakeStars(5);
    view->SetStar(2);
    EXPECT_EQ(Lit(view), (std::vector<bool>{true, true, false, false, false}));
    view->SetStar(0);
    EXPECT_EQ(LitCount(view), 0);
    // A count past the end of the row lights all five and must not reach beyond them.
    view->SetStar(9);
    EXPECT_EQ(LitCount(view), 5);
}

TEST_F(ResultScreensTest, ALitStarHidesItsUnlitTwin) {
    StarView* view = MakeStars(3);
    view->SetStar(1);
    std::vector<bool> unlit;
    for (const AStarView* s : view->GetStars())
        unlit.push_back(s->offView->activeSelf());
    EXPECT_EQ(unlit, (std::vector<bool>{false, true, true}));
    view->SetStar(0);
    EXPECT_TRUE(view->GetStars()[0]->offView->activeSelf());
}

TEST_F(ResultScreensTest, StarsAppearOneByOneAfterTheStartDelay) {
    StarView* view = MakeStars(3);
    view->delayTimeStart = 0.5f;
    view->delayTimeForAnim = 0.3f;
    // Lights the whole row first, so the zero count right after the reveal starts shows that it
    // clears old stars at once.
    view->SetStar(3);
    double start = world.time.time;
    view->PlayAnimSetStar(3);
    EXPECT_EQ(LitCount(view), 0) << "all off at once";
    std::vector<double> litAt;
    // The three-second limit ends the loop if a star never lights; the size check below then
    // reports it.
    while (litAt.size() < 3 && world.time.time - start < 3) {
        backend.Step();
        // Records one time for each newly lit star, so two stars lighting in the same frame would
        // get equal times and miss the expected spacing.
        while (static_cast<int>(litAt.size()) < LitCount(view))
            litAt.push_back(world.time.time - start);
    }
    ASSERT_EQ(litAt.size(), 3u);
    // The first star waits for the start delay plus one step, 0.5 + 0.3 = 0.8, and each later one
    // adds 0.3. The tolerance is one and a half frames at 60 per second.
    EXPECT_NEAR(litAt[0], 0.8, 1.5 / 60);
    EXPECT_NEAR(litAt[1], 1.1, 1.5 / 60);
    EXPECT_NEAR(litAt[2], 1.4, 1.5 / 60);
    EXPECT_EQ(view->RunningTaskCount(), 0);
}

TEST_F(ResultScreensTest, NewRevealCancelsTheRunningOneAndFewerStarsTakeAsLong) {
    StarView* view = MakeStars(3);
    view->delayTimeStart = 0.5f;
    view->delayTimeForAnim = 0.3f;
    view->PlayAnimSetStar(3);
    // At 0.9 s the first star (0.8) is lit and the second (1.1) is not, so the new reveal
    // interrupts one that is half done.
    backend.RunSeconds(0.9f);
    ASSERT_EQ(LitCount(view), 1);
    view->PlayAnimSetStar(1);
    EXPECT_EQ(LitCount(view), 0);
    EXPECT_EQ(view->RunningTaskCount(), 1);
    // A row of three takes 0.5 + 3 × 0.3 = 1.4 s even when one star is asked for. At 1.3 s the
    // task still runs; at 1.5 s it has ended.
    backend.RunSeconds(1.3f);
    EXPECT_EQ(Lit(view), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(view->RunningTaskCount(), 1) << "the reveal lasts its full length";
    backend.RunSeconds(0.2f);
    EXPECT_EQ(view->RunningTaskCount(), 0);
    EXPECT_EQ(Lit(view), (std::vector<bool>{true, false, false}));
}

// A bar 500 wide at the middle of a 1080 × 1920 canvas, three star marks below it.
class StarProgressTest : public ResultScreensTest {
  protected:
    // The progress entity stays inactive until its slot, stars, bar and listener are set, so the
    // view is first enabled with everything in place. The canvas is laid out before that, giving
    // the bar its size and position. The marks start at height 100 and depth 2, values that
    // placing them along the bar must keep.
    StarProgressTest() {
        engine::Entity* root = world.CreateEntity("Canvas");
        canvas = root->AddComponent<engine::Canvas>();
        bar = world.CreateEntity("Bar", root)->AddComponent<engine::RectTransform>();
        bar->sizeDelta = {500, 40};
        starView = MakeStars(3, root);
        for (AStarView* star : starView->GetStars())
            star->transform().SetLocalPosition({0, 100, 2});
        canvas->Layout();
        slot = world.CreateAsset<StarProgressInstance>("StarProgressInstance");
        engine::Entity* e = world.CreateEntity("Progress", root);
        e->SetActive(false);
        view = e->AddComponent<StarProgressView>();
        view->instanceObject = slot;
        view->starView = starView;
        view->innerProgressRect = bar;
        view->actionSetPercent.AddListener([this](float p) { shown.push_back(p); });
        e->SetActive(true);
    }
    static StarPercentList List(std::vector<float> v) {
        return std::make_shared<std::vector<float>>(std::move(v));
    }

    engine::Canvas* canvas = nullptr;
    engine::RectTransform* bar = nullptr;
    StarView* starView = nullptr;
    StarProgressInstance* slot = nullptr;
    StarProgressView* view = nullptr;
    std::vector<float> shown;
};

// A threshold counts as reached when the percent equals it: 0.3 lights one star, 0.29 none. Setup
// reports its percent to listeners at once, without easing, so the last value shown matches
// exactly.
TEST_F(StarProgressTest, LitStarsCountTheThresholdsReached) {
    EXPECT_EQ(slot->Instance(), view);
    struct Case {
        float percent;
        int stars;
    };
    for (Case c : {Case{0.29f, 0}, Case{0.3f, 1}, Case{0.6f, 2}, Case{0.95f, 3}, Case{0, 0}}) {
        SCOPED_TRACE(c.percent);
        view->Setup(List({0.3f, 0.6f, 0.9f}), c.percent);
        EXPECT_EQ(LitCount(starView), c.stars);
        EXPECT_EQ(shown.back(), c.percent);
    }
}

TEST_F(StarProgressTest, BarEasesAHundredthPerFrameAndLandsOnTheTarget) {
    view->Setup(List({0.02f, 0.5f, 0.9f}), 0);
    // Drops the value reported by Setup, leaving only those from the easing.
    shown.clear();
    view->SetPercent(0.035f);
    EXPECT_TRUE(shown.empty()) << "moves from the next frame on";
    backend.RunFrames(10);
    // From 0 the bar passes 0.01, 0.02 and 0.03, then takes the remaining 0.005 in a shorter step.
    // The other six frames report nothing, because the target is reached.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_FLOAT_EQ(shown[0], 0.01f);
    EXPECT_FLOAT_EQ(shown[1], 0.02f);
    EXPECT_FLOAT_EQ(shown[2], 0.03f);
    // Compared exactly, unlike the steps before it: the last value must be the target itself, not
    // a sum that comes close.
    EXPECT_EQ(shown[3], 0.035f);
    EXPECT_EQ(view->CurrentPercent(), 0.035f);
    EXPECT_EQ(LitCount(starView), 1);

    view->SetPercent(0.03505f);  // within the tolerance: nothing moves
    backend.RunFrames(3);
    EXPECT_EQ(shown.size(), 4u);
}

TEST_F(StarProgressTest, StarMarksSitAtTheirFractionOfTheBar) {
    // The bar spans x 290..790; the list is shorter than the row, so the marks wrap round.
    view->Setup(List({0.5f, 1.4f}), 0);
    std::vector<float> xs;
    for (AStarView* star : starView->GetStars()) {
        xs.push_back(star->transform().position().x);
        EXPECT_FLOAT_EQ(star->transform().position().y, 100);
        EXPECT_FLOAT_EQ(star->transform().position().z, 2);
    }
    // The first mark is at 290 + 0.5 × 500 = 540. A threshold of 1.4 would give 990 and is held at
    // 790. The third mark has no threshold of its own and takes the first one again.
    EXPECT_FLOAT_EQ(xs[0], 540);
    EXPECT_FLOAT_EQ(xs[1], 790) << "clamped to the bar's end";
    EXPECT_FLOAT_EQ(xs[2], 540);

    // No thresholds: no star is lit and the marks stay where they are.
    view->Setup(List({}), 0.5f);
    EXPECT_EQ(LitCount(starView), 0);
    EXPECT_FLOAT_EQ(starView->GetStars()[1]->transform().position().x, 790);
}

TEST_F(StarProgressTest, ConfigHandsOutACopy) {
    auto* config = world.CreateAsset<StarProgressConfig>("StarProgressConfig");
    config->starPercent = {0.3f, 0.6f};
    StarPercentList list = config->GetStarPercent();
    // Growing the returned list must leave the asset's two thresholds alone, or one level's
    // changes would leak into the next. The last check compares pointers: each call returns a
    // separate list.
    list->push_back(0.9f);
    EXPECT_EQ(config->starPercent.size(), 2u);
    EXPECT_NE(config->GetStarPercent(), list);
}

TEST_F(ResultScreensTest, BonusAndRankLabelsRoundHalfToEven) {
    engine::Entity* e = world.CreateEntity("Anim");
    auto* anim = e->AddComponent<IncreaseAnim>();
    anim->textScore = world.CreateEntity("Score", e)->AddComponent<engine::Text>();
    anim->textRank = world.CreateEntity("Rank", e)->AddComponent<engine::Text>();
    struct Case {
        int bonus, oldRank, newRank;
        float bonusPercent, rankPercent;
        const char* score;
        const char* rank;
    };
    // The bonus label is bonus × fraction; the rank label runs from the old rank to the new one,
    // so 10 to 3 at one half is 10 − 3.5 = 6.5. Ties go to the even neighbour, which is why 6.5
    // and 5.5 both give 6. Rank fractions of 2 and −1 act as 1 and 0.
    const Case cases[] = {
        {15, 10, 2, 0.5f, 0, "+8", "#10"},     // 7.5 → 8
        {15, 10, 2, 0.1f, 1, "+2", "#2"},      // 1.5 → 2
        {18, 10, 3, 0.25f, 0.5f, "+4", "#6"},  // 4.5 → 4, 6.5 → 6
        {18, 9, 2, 1.5f, 0.5f, "+27", "#6"},   // the bonus is not clamped; 5.5 → 6
        {18, 9, 2, 0, 2, "+0", "#2"},          // the rank is clamped
        {18, 9, 2, 0, -1, "+0", "#9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.score) + " " + c.rank);
        anim->Setup(c.bonus, c.oldRank, c.newRank);
        anim->percentBonusScore = c.bonusPercent;
        anim->percentRank = c.rankPercent;
        backend.Step();
        EXPECT_EQ(anim->textScore->text(), c.score);
        EXPECT_EQ(anim->textRank->text(), c.rank);
    }
}

TEST_F(ResultScreensTest, RankLabelAndOfflineIconFollowTheNewRank) {
    struct Case {
        int newRank;
        bool icon, label;
    };
    // A new rank of −1 stands for being offline and shows the icon, 0 shows neither, and a
    // positive rank shows the label.
    for (Case c : {Case{-1, true, false}, Case{0, false, false}, Case{4, false, true}}) {
        SCOPED_TRACE(c.newRank);
        // Switched off first, so the next check proves that Setup itself activates the entity.
        increase->entity()->SetActive(false);
        increase->Setup(5, 7, c.newRank);
        EXPECT_TRUE(increase->entity()->activeSelf());
        EXPECT_EQ(noInternetIcon->activeSelf(), c.icon);
        EXPECT_EQ(textRank->enabled(), c.label);
    }
}

TEST_F(ResultScreensTest, OfflineWinStillAddsTheScoreAndAnimatesTheBonus) {
    leaderboard->CurrentPublicData.SetAvatar(1);
    std::vector<engine::Sprite*> avatarShown;
    completed->actionSetAvatar.AddListener([&](engine::Sprite* s) { avatarShown.push_back(s); });
    int totalChanges = 0;
    auto counting = totalScore->OnDataChanged.Subscribe([&](int) { ++totalChanges; });
    totalScore->SetValue(100);
    // Setting the starting total also notifies the counter; clearing it leaves only the change
    // made by the win.
    totalChanges = 0;

    completed->Open(3, 25);
    EXPECT_TRUE(completed->Showing());
    EXPECT_EQ(totalScore->Value(), 125);
    EXPECT_EQ(totalChanges, 1);
    EXPECT_EQ(avatarShown, (std::vector<engine::Sprite*>{avatars[1]}));
    EXPECT_TRUE(noInternetIcon->activeSelf());
    EXPECT_FALSE(textRank->enabled());
    EXPECT_EQ(Labels(0.5f, 0).first, "+12");  // 12.5 → 12
    EXPECT_EQ(Labels(1, 1).first, "+25");
    // The text is still written for the rank of −1; the player does not see it because the label
    // is disabled.
    EXPECT_EQ(Labels(1, 1).second, "#-1");
    backend.RunSeconds(0.5f);
    EXPECT_EQ(LitCount(stars), 3);
}

// The level-completed popup against a top list fetched from a loopback listener.
class RankTest : public ResultScreensTest {
  protected:
    // Queues the login reply ahead of any top list, so it answers the first request. Later fetches
    // queue only a list and rely on that login still holding.
    RankTest() : capture(std::string("{}")) {
        leaderboard->appName = "tiletrio";
        leaderboard->deviceId = "device-1";
        leaderboard->timeOut = 5;
        leaderboard->urlLogin = capture.Url("/login");
        leaderboard->urlUpdateUser = capture.Url("/update");
        leaderboard->urlGetTop = capture.Url("/top");
        capture.QueueReply(200, R"({"success":true,"accessToken":"tok","leaderboard":)"
                                R"({"userId":"7","score":0,"displayName":"Me"}})");
    }
    // Closes the client and steps once while the listener is still alive, since members are
    // destroyed only after this body has run.
    ~RankTest() override {
        if (leaderboard->http)
            leaderboard->http->Close();
        backend.Step();
    }
    // Rows (score, rank) and the player's own score, fetched into the cache.
    void Fetch(const std::vector<std::pair<int, int>>& rows, int ownScore) {
        std::string top;
        for (auto [score, rank] : rows)
            top += (top.empty() ? "" : ",") + std::string(R"({"id":"r","name":"n","score":)") +
                   std::to_string(score) + R"(,"rank":)" + std::to_string(rank) + "}";
        capture.QueueReply(200, R"({"currentUser":{"id":"7","score":)" + std::to_string(ownScore) +
                                    R"(,"rank":9},"top":[)" + top + "]}");
        int before = fetched;
        engine::Subscription counting = topScore->OnFetched.Subscribe([this] { ++fetched; });
        topScore->Fetch();
        // The reply arrives in real time, not world time, so each frame sleeps briefly. The limit
        // of 3000 frames allows at least 1.5 seconds before giving up.
        for (int i = 0; i < 3000 && fetched == before; ++i) {
            backend.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        counting.Reset();
        // A fatal check leaves only this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_GT(fetched, before) << "top list not fetched";
    }
    // The (old, new) rank labels after a win adding `bonus` to a total of `total`.
    using Ranks = std::pair<std::string, std::string>;
    // Closes any popup left from the previous case and resets the total, which the last win had
    // raised. Rank fraction 0 then reads the old rank and 1 the new one.
    Ranks RanksAfterWin(int total, int bonus) {
        completed->CloseImmediately();
        totalScore->SetValue(total);
        completed->Open(3, bonus);
        return {Labels(0, 0).second, Labels(0, 1).second};
    }

    testing_support::CaptureServer capture;
    int fetched = 0;
};

TEST_F(RankTest, RankComesFromTheCachedTopList) {
    struct Case {
        int total, bonus;
        const char* oldRank;
        const char* newRank;
    };
    // Rows (900, 1), (500, 2), (100, 3); the old rank is placed for total − bonus.
    const std::vector<std::pair<int, int>> rows = {{900, 1}, {500, 2}, {100, 3}};
    ASSERT_NO_FATAL_FAILURE(Fetch(rows, 50));
    const Case own50[] = {
        {305, 295, "#2", "#2"},  // 10 sits below every row: the last rank, minus the own row
        {325, 275, "#3", "#2"},  // 50 ties the own row, which does not count; 600 → 2
        {500, 400, "#3", "#1"},  // 100 ties row 3; 900 ties row 1
    };
    for (const Case& c : own50) {
        SCOPED_TRACE(c.total);
        EXPECT_EQ(RanksAfterWin(c.total, c.bonus), Ranks(c.oldRank, c.newRank));
        EXPECT_TRUE(textRank->enabled());
        EXPECT_FALSE(noInternetIcon->activeSelf());
        EXPECT_EQ(totalScore->Value(), c.total + c.bonus);
    }

    ASSERT_NO_FATAL_FAILURE(Fetch(rows, 700));
    // The own row at 700 now lies above the new score of 600, so it is taken out: 600 would share
    // rank 2 with the 500 row and moves up to 1.
    EXPECT_EQ(RanksAfterWin(305, 295), Ranks("#2", "#1"));

    // A list without rows places nobody: neither a rank nor the offline icon.
    ASSERT_NO_FATAL_FAILURE(Fetch({}, 700));
    RanksAfterWin(305, 295);
    EXPECT_FALSE(textRank->enabled());
    EXPECT_FALSE(noInternetIcon->activeSelf());
}

}  // namespace
