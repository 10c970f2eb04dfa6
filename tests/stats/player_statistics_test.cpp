// The statistics over runs of attempts: what counts as played, won, and a run of wins.
#include <gtest/gtest.h>

#include "stats/player_statistics.h"
#include "support/engine_fixture.h"
#include "support/memory_storage.h"

namespace {

using testing_support::MakeSavedValue;

class PlayerStatisticsTest : public testing_support::EngineTest {
  protected:
    // Each statistic gets its own key in one shared storage, so clearing that storage resets all
    // of them together.
    PlayerStatisticsTest() {
        storage = world.CreateAsset<testing_support::MemoryDataStorage>("storage");
        s = world.CreateAsset<stats::PlayerStatistics>("stats");
        s->played = MakeSavedValue<Packs::SavedDataIntObject>(world, storage, "P");
        s->won = MakeSavedValue<Packs::SavedDataIntObject>(world, storage, "W");
        s->streak = MakeSavedValue<Packs::SavedDataIntObject>(world, storage, "S");
        s->bestStreak = MakeSavedValue<Packs::SavedDataIntObject>(world, storage, "B");
        s->helpsUsed = MakeSavedValue<Packs::SavedDataIntObject>(world, storage, "H");
        s->attemptOpen = MakeSavedValue<Packs::SavedDataBoolObject>(world, storage, "O");
    }
    testing_support::MemoryDataStorage* storage = nullptr;
    stats::PlayerStatistics* s = nullptr;
};

TEST_F(PlayerStatisticsTest, CountsAttemptsWinsAndRuns) {
    // s: an attempt starts, w: it is won, h: a help.
    struct Case {
        const char* events;
        // The expected values after all events, in the order the cases below list them; rate is a
        // whole percentage.
        int played, won, streak, best, rate, helps;
    };
    // In "swswssw" two wins make a run of 2, the third attempt is left unfinished, and starting
    // the fourth ends the run. Its win begins a new run of 1, so best stays 2 and the rate is 3 of
    // 4, or 75. With no attempts the rate is 0, so the division by zero has to be avoided.
    for (const Case& c : {
             Case{"", 0, 0, 0, 0, 0, 0},
             Case{"sw", 1, 1, 1, 1, 100, 0},
             Case{"swswsw", 3, 3, 3, 3, 100, 0},
             Case{"swswssw", 4, 3, 1, 2, 75, 0},  // a replay after a loss breaks the run
             Case{"swsww", 2, 2, 2, 2, 100, 0},   // one win told twice counts once
             Case{"shhwsh", 2, 1, 1, 1, 50, 3},
             Case{"sss", 3, 0, 0, 0, 0, 0},
         }) {
        // The same statistics object serves every case, so its values must go back to zero once
        // the storage is emptied.
        storage->DeleteAllData();
        // Walks to the end of the string; a letter other than s or w counts as a help.
        for (const char* e = c.events; *e; ++e) {
            if (*e == 's')
                s->OnAttemptStarted();
            else if (*e == 'w')
                s->OnWon();
            else
                s->OnHelpUsed();
        }
        EXPECT_EQ(s->played->Value(), c.played) << c.events;
        EXPECT_EQ(s->won->Value(), c.won) << c.events;
        EXPECT_EQ(s->streak->Value(), c.streak) << c.events;
        EXPECT_EQ(s->bestStreak->Value(), c.best) << c.events;
        EXPECT_EQ(s->WinRate(), c.rate) << c.events;
        EXPECT_EQ(s->helpsUsed->Value(), c.helps) << c.events;
    }
    storage->DeleteAllData();
    s->OnAttemptStarted();
    s->OnWon();
    s->OnHelpUsed();
    // Both the order of the lines and their wording are fixed here, so changing either means
    // changing this list.
    EXPECT_EQ(s->Describe(),
              (std::vector<std::string>{"Levels played: 1", "Levels won: 1", "Win rate: 100%",
                                        "Best streak: 1", "Helps used: 1"}));
}

}  // namespace
