/*
 * Checks when the rating popup opens as the saved level changes. A new level reaches the trigger,
 * which raises its event at levels 3 and 9; the listener counts the request and opens the popup,
 * which may refuse and log a warning. The count therefore tells a silent trigger from a popup that
 * refused. Saved values live in storage that can serve several runs within one test.
 */
#include <gtest/gtest.h>

#include "sharing/auto_show_rate_popup.h"
#include "sharing/popup_invite_rate.h"
#include "support/engine_fixture.h"
#include "support/memory_storage.h"

namespace {

// One run of the game: the rate popup and its trigger on a scene, over storage that lasts
// from run to run.
class RateRun {
  public:
    RateRun(engine::World& world, testing_support::MemoryDataStorage* storage) {
        levelIndex =
            testing_support::MakeSavedValue<Packs::SavedDataIntObject>(world, storage, "Level");
        rated =
            testing_support::MakeSavedValue<Packs::SavedDataBoolObject>(world, storage, "Rated");
        engine::Entity* popupEntity = world.CreateEntity("PopupInviteRate");
        popup = popupEntity->AddComponent<Packs::PopupInviteRate>();
        popup->rated = rated;
        popupEntity->SetActive(false);
        engine::Entity* e = world.CreateEntity("AutoShowRatePopup");
        // Inactive while the fields are filled in, so the trigger comes up with its levels, saved
        // value and listener in place.
        e->SetActive(false);
        trigger = e->AddComponent<Packs::AutoShowRatePopup>();
        trigger->levelIndexShowRate = {3, 9};
        trigger->levelIndex = levelIndex;
        // The listener keeps a pointer to this object, so a RateRun must not be copied or moved,
        // and its trigger must not fire after it is gone.
        trigger->actionShowRatePopup.AddListener([this] {
            ++asked;
            popup->Open();
        });
        e->SetActive(true);
    }
    Packs::SavedDataIntObject* levelIndex = nullptr;
    Packs::SavedDataBoolObject* rated = nullptr;
    Packs::PopupInviteRate* popup = nullptr;
    Packs::AutoShowRatePopup* trigger = nullptr;
    int asked = 0;
};

class RatePopupTest : public testing_support::EngineTest {
  protected:
    RatePopupTest() { storage = world.CreateAsset<testing_support::MemoryDataStorage>("Data"); }
    testing_support::MemoryDataStorage* storage = nullptr;
};

TEST_F(RatePopupTest, OpensAtAChosenLevelOncePerRun) {
    RateRun run(world, storage);
    run.levelIndex->SetValue(2);
    EXPECT_EQ(run.asked, 0);
    run.levelIndex->SetValue(3);
    EXPECT_EQ(run.asked, 1);
    EXPECT_TRUE(run.popup->Showing());
    run.popup->CloseImmediately();

    // Setting the same level again still raises the event: the count goes to 2 and the refusal
    // comes from the popup.
    run.levelIndex->SetValue(3);
    EXPECT_EQ(run.asked, 2);
    EXPECT_FALSE(run.popup->Showing());
    EXPECT_TRUE(
        log->Contains(core::LogLevel::Warning, "Should not show this popup twice per session!"));
    run.levelIndex->SetValue(9);
    EXPECT_FALSE(run.popup->Showing()) << "another chosen level, the same run";
}

TEST_F(RatePopupTest, NeverOpensOnceThePlayerRatedInAnyRun) {
    {
        RateRun first(world, storage);
        first.levelIndex->SetValue(3);
        ASSERT_TRUE(first.popup->Showing());
        first.rated->SetValue(true);  // the popup's rate button
        // Done while `first` still exists, because the trigger's listener points to it and the
        // next run changes the level in the same storage.
        world.Destroy(first.trigger->entity());
        world.Destroy(first.popup->entity());
    }
    backend.Step();
    RateRun next(world, storage);
    next.levelIndex->SetValue(9);
    // The trigger does not look at the rating; it asks as usual and the popup refuses.
    EXPECT_EQ(next.asked, 1);
    EXPECT_FALSE(next.popup->Showing());
    EXPECT_TRUE(
        log->Contains(core::LogLevel::Warning, "Should not show this popup when user rated!"));
    // This run's popup has not been shown yet, so the rating must be the only reason given.
    EXPECT_FALSE(log->Contains("Should not show this popup twice per session!"));
}

TEST_F(RatePopupTest, ADisabledTriggerStopsListening) {
    RateRun run(world, storage);
    run.trigger->SetEnabled(false);
    run.levelIndex->SetValue(3);
    EXPECT_EQ(run.asked, 0);
    run.trigger->SetEnabled(true);
    run.levelIndex->SetValue(9);
    // A count of 1 also shows that level 3, reached while disabled, is not made up for later.
    EXPECT_EQ(run.asked, 1);
}

}  // namespace
