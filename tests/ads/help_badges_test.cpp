// The help buttons' badges: the free uses left, or the ad mark once the next use costs an ad,
// that button dimmed while no ad is ready. A count follows the allowance's notice at once;
// whether an ad is ready changes with no notice of its own and the buttons follow it within a
// frame; the ad mark follows the language.
#include <gtest/gtest.h>

#include <string>

#include "ads/ads_manager.h"
#include "ads/help_allowance.h"
#include "ads/help_badges.h"
#include "engine/entity.h"
#include "localisation/current_language.h"
#include "localisation/language_fixture.h"
#include "saved_data/saved_data_object.h"
#include "screens/button_look.h"
#include "support/memory_storage.h"

namespace {

// An ad network whose rewarded ad is ready when the test says so.
class ReadyAds : public Packs::AdsManager {
  public:
    bool ready = false;
    bool RewardVideoReady() const override { return ready; }
};

class HelpBadgesTest : public testing_support::LanguageTest {
  protected:
    struct Button {
        Packs::ButtonLook* look = nullptr;
        engine::Text* count = nullptr;
    };

    HelpBadgesTest() {
        ads = world.CreateAsset<ReadyAds>("ads");
        allowance = world.CreateAsset<Packs::HelpAllowance>("allowance");
        allowance->adsManager = ads;
        auto value = [this](const char* name) {
            return testing_support::MakeSavedValue<Packs::SavedDataIntObject>(world, &storage,
                                                                              name);
        };
        allowance->levelIndex = value("LevelIndex");
        allowance->helpsLevel = value("HelpsLevel");
        allowance->undoLeft = value("UndoLeft");
        allowance->shuffleLeft = value("ShuffleLeft");
        allowance->freeContinueLeft = value("FreeContinueLeft");
        allowance->hintLeft = value("HintLeft");
        allowance->config = {.freeUndos = 1, .freeShuffles = 0, .freeHints = 2};
        allowance->levelIndex->SetValue(1);
        allowance->OnBoardStarted();

        engine::Entity* bar = world.CreateEntity("Bar");
        bar->SetActive(false);
        for (Button* b : {&undo, &shuffle, &hint}) {
            engine::Entity* button = world.CreateEntity("Button", bar);
            b->look = button->AddComponent<Packs::ButtonLook>();
            b->count = world.CreateEntity("Count", button)->AddComponent<engine::Text>();
        }
        en = Language("en");
        fr = Language("fr");
        auto* badges = bar->AddComponent<Packs::HelpBadges>();
        badges->allowance = allowance;
        badges->undoCount = undo.count;
        badges->shuffleCount = shuffle.count;
        badges->hintCount = hint.count;
        badges->adBadge = Text({{en, "Watch"}, {fr, "Pub"}}, en);
        bar->SetActive(true);
    }

    testing_support::MemoryDataStorage storage;
    ReadyAds* ads = nullptr;
    Packs::HelpAllowance* allowance = nullptr;
    Packs::LanguageInfo* en = nullptr;
    Packs::LanguageInfo* fr = nullptr;
    Button undo, shuffle, hint;
};

TEST_F(HelpBadgesTest, ACountSpentShowsAtOnceAndThePaidOneIsTheAdMark) {
    EXPECT_EQ(undo.count->text(), "1");
    EXPECT_EQ(shuffle.count->text(), "Watch");
    EXPECT_EQ(hint.count->text(), "2");
    allowance->undoLeft->SetValue(0);
    allowance->OnChanged.Raise();
    EXPECT_EQ(undo.count->text(), "Watch");
    EXPECT_TRUE(undo.look->dimmed) << "no ad is ready";
    EXPECT_FALSE(hint.look->dimmed);
}

// Frames in which nothing but the ad's readiness changes.
TEST_F(HelpBadgesTest, ButtonsThatCostAnAdFollowWhetherOneIsReadyWithinAFrame) {
    const struct Step {
        bool ready;
        int frames;
        bool paidDimmed;
    } steps[] = {{false, 1, true}, {true, 1, false}, {true, 5, false},
                 {false, 1, true}, {false, 5, true}, {true, 1, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "ready " << s.ready << " for " << s.frames);
        ads->ready = s.ready;
        backend.RunFrames(s.frames);
        EXPECT_EQ(shuffle.look->dimmed, s.paidDimmed);
        EXPECT_FALSE(undo.look->dimmed) << "a free use needs no ad";
        EXPECT_EQ(shuffle.count->text(), "Watch");
    }
}

TEST_F(HelpBadgesTest, TheAdMarkFollowsTheLanguage) {
    Packs::CurrentLanguage::SetSelectedLanguage("fr");
    backend.RunFrames(1);
    EXPECT_EQ(shuffle.count->text(), "Pub");
    EXPECT_EQ(undo.count->text(), "1");
    Packs::CurrentLanguage::SetSelectedLanguage("en");
    backend.RunFrames(1);
    EXPECT_EQ(shuffle.count->text(), "Watch");
}

}  // namespace
