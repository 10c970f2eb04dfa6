#pragma once
// What the game knows of the daily challenge in either run: the day, the run of days won
// (kept in the player's settings, which both runs share) and the player's wish to switch
// between the levels and the day's board.
#include "daily/daily_challenge.h"
#include "engine/object.h"
#include "saved_data/data_storage.h"
#include "saved_data/saved_data_object.h"

namespace daily {

class DailyEntry : public engine::Asset {
  public:
    enum class Request { None, Daily, Levels };

    bool active = false;                              // this run plays the day's board
    Date date;                                        // the day this run knows as today
    Packs::SavedDataIntObject* lastWonDay = nullptr;  // DayNumber, -1 before any win
    Packs::SavedDataIntObject* streak = nullptr;
    Packs::SavedDataIntObject* bestStreak = nullptr;
    Packs::IDataStorage* storage = nullptr;  // written at once after a win
    // Set by the entry's buttons; whoever runs the game starts the other run from it.
    Request request = Request::None;

    DailyStreak Streak() const;
    int StreakToday() const { return Streak().StreakOn(date); }
    bool WonToday() const { return Streak().lastDay == DayNumber(date); }
    // A win of the day's board: counts once a day.
    void RecordWin();
};

}  // namespace daily
