#pragma once
// The player's statistics, kept in the progress storage: levels played and won, the win
// rate, the current and best run of wins, and the helps used. A level counts as played when
// an attempt at it starts (a resumed level is the same attempt); an attempt that ends any
// other way than won breaks the run of wins.
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ui.h"
#include "saved_data/saved_data_object.h"
#include "screens/popup.h"
#include "screens/text_format_view.h"

namespace stats {

class PlayerStatistics : public engine::Asset {
  public:
    Packs::SavedDataIntObject* played = nullptr;
    Packs::SavedDataIntObject* won = nullptr;
    Packs::SavedDataIntObject* streak = nullptr;
    Packs::SavedDataIntObject* bestStreak = nullptr;
    Packs::SavedDataIntObject* helpsUsed = nullptr;
    Packs::SavedDataBoolObject* attemptOpen = nullptr;  // started and not won

    void OnAttemptStarted();
    void OnWon();
    void OnHelpUsed();

    // Whole percent, 0 before any level is played.
    int WinRate();
    // The popup's numbers, one statistic each, in the order of its lines.
    std::vector<std::string> Values();
    // The same lines in English, for the log and for a popup without localised formats.
    std::vector<std::string> Describe();
};

// The small popup from the settings that shows them.
class PopupStatistics : public Packs::Popup {
  public:
    PlayerStatistics* statistics = nullptr;
    std::vector<engine::Text*> lines;
    // When set, each line is a localised format ("Levels played: {0}") filled with its value.
    std::vector<Packs::TextFormatView*> lineFormats;

  protected:
    void OnOpen() override;
};

}  // namespace stats
