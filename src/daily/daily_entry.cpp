/*
 * Loads the saved numbers into a DailyStreak, lets it apply the win and writes the result back.
 */
#include "daily/daily_entry.h"

#include "core/log.h"

namespace daily {

DailyStreak DailyEntry::Streak() const {
    DailyStreak s;
    // Unless all three values are bound, the result is the default streak of a player who has not
    // won.
    if (lastWonDay && streak && bestStreak) {
        s.lastDay = lastWonDay->Value();
        s.streak = streak->Value();
        s.best = bestStreak->Value();
    }
    return s;
}

void DailyEntry::RecordWin() {
    if (!lastWonDay || !streak || !bestStreak)
        return;
    DailyStreak s = Streak();
    s.RecordWin(date);
    lastWonDay->SetValue(static_cast<int>(s.lastDay));
    streak->SetValue(s.streak);
    bestStreak->SetValue(s.best);
    // Comes after all three values are set, so the save covers the whole new streak.
    if (storage)
        storage->SaveData(true);
    core::Log::Info("Daily Challenge {0} Won: {1} Days In A Row", FormatDate(date), s.streak);
}

}  // namespace daily
