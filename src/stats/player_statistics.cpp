/*
 * Counts attempts, wins and helps in saved values and turns them into texts for the popup.
 * `attemptOpen` links the counts: a start sets it and a win clears it, so a start that finds it
 * still set knows the previous attempt was not won. The popup reads the values afresh on each
 * opening.
 */
#include "stats/player_statistics.h"

#include <algorithm>

#include "engine/ui.h"

namespace stats {

void PlayerStatistics::OnAttemptStarted() {
    // Read before the flag is set again below; `bestStreak` keeps its value when the run is
    // broken.
    if (attemptOpen->Value())
        streak->SetValue(0);
    played->SetValue(played->Value() + 1);
    attemptOpen->SetValue(true);
}

void PlayerStatistics::OnWon() {
    // A win with no attempt open was counted already (a second notice of one win).
    if (!attemptOpen->Value())
        return;
    attemptOpen->SetValue(false);
    won->SetValue(won->Value() + 1);
    streak->SetValue(streak->Value() + 1);
    // Comes after the streak has grown, so a fifth win in a row lifts a best of 4 to 5.
    bestStreak->SetValue(std::max(bestStreak->Value(), streak->Value()));
}

void PlayerStatistics::OnHelpUsed() {
    helpsUsed->SetValue(helpsUsed->Value() + 1);
}

int PlayerStatistics::WinRate() {
    const int p = played->Value();
    // Adding half of `p` rounds to the nearest percent: 2 of 3 gives (200 + 1) / 3 = 67.
    return p > 0 ? static_cast<int>((100LL * won->Value() + p / 2) / p) : 0;
}

std::vector<std::string> PlayerStatistics::Values() {
    return {std::to_string(played->Value()), std::to_string(won->Value()),
            std::to_string(WinRate()), std::to_string(bestStreak->Value()),
            std::to_string(helpsUsed->Value())};
}

std::vector<std::string> PlayerStatistics::Describe() {
    return {"Levels played: " + std::to_string(played->Value()),
            "Levels won: " + std::to_string(won->Value()),
            "Win rate: " + std::to_string(WinRate()) + "%",
            "Best streak: " + std::to_string(bestStreak->Value()),
            "Helps used: " + std::to_string(helpsUsed->Value())};
}

void PopupStatistics::OnOpen() {
    if (!statistics)
        return;
    if (!lineFormats.empty()) {
        const std::vector<std::string> values = statistics->Values();
        for (std::size_t i = 0; i < lineFormats.size() && i < values.size(); ++i)
            if (lineFormats[i])
                lineFormats[i]->SetAString(values[i]);
        return;
    }
    const std::vector<std::string> text = statistics->Describe();
    for (std::size_t i = 0; i < lines.size() && i < text.size(); ++i)
        lines[i]->SetText(text[i]);
}

}  // namespace stats
