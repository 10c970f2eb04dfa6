#pragma once
// How many helps a level attempt gets for free, and what the rest cost: after the free uses,
// undo, shuffle and hint (and the continue, once its free use is spent) each cost a rewarded ad.
// The counts are kept with the attempt in the player's storage, so quitting mid-level and
// starting again does not refill them; a new attempt (the next level, a replay) does.
#include <functional>
#include <string>

#include "ads/ads_manager.h"
#include "board/map_user_help_extension.h"
#include "engine/event.h"
#include "flow/level_generator.h"
#include "flow/level_generator_instance.h"
#include "saved_data/saved_data_object.h"

namespace Packs {

struct HelpAllowanceConfig {
    int freeUndos = 3;
    int freeShuffles = 2;
    int freeHints = 3;
    bool freeContinue = true;
};

class HelpAllowance : public engine::Asset {
  public:
    HelpAllowanceConfig config;
    AdsManager* adsManager = nullptr;  // null: no ads, so no help past the free ones
    GameComponents::MapUserHelpExtensionInstance* help = nullptr;
    GameComponents::LevelGeneratorInstance* levelGenerator = nullptr;
    SavedDataIntObject* levelIndex = nullptr;
    SavedDataIntObject* helpsLevel = nullptr;  // the level the counts belong to
    SavedDataIntObject* undoLeft = nullptr;
    SavedDataIntObject* shuffleLeft = nullptr;
    SavedDataIntObject* freeContinueLeft = nullptr;
    SavedDataIntObject* hintLeft = nullptr;
    // The hint lives with the solver, above this layer: it is handed in as two calls.
    std::function<bool()> canHint;
    std::function<void()> showHint;

    // The badge of a help whose next use costs an ad.
    static constexpr const char* kAdBadge = "Ad";
    // Why a paid help was not given, as `onAdNotReady` says it.
    static constexpr const char* kAdNotReady = "The ad is not ready yet";
    static constexpr const char* kNoHelpsLeft = "No helps left";
    static constexpr const char* kAdNotShown = "The ad could not be shown";

    // Raised whenever a count changes, so the buttons can show it.
    engine::Event<> OnChanged;
    // Raised for each help given, free or paid for.
    engine::Event<> OnHelpGiven;
    // A paid help whose ad is not ready: the player is told why nothing happened.
    engine::BoundEvent<std::string> onAdNotReady;

    void Undo();
    void Shuffle();
    // Nothing to hint (no tiles, a full tray, tiles on their way back): no use is spent.
    void Hint();
    // Runs `doContinue` when the continue is free or its ad has paid.
    void Continue(std::function<void()> doContinue);
    // A board was built: the first one of a run carries on the saved attempt of its level,
    // any other starts a new attempt.
    void OnBoardStarted();

    // "3", or "Ad" once the free uses are spent.
    std::string UndoBadge() const;
    std::string ShuffleBadge() const;
    std::string HintBadge() const;
    bool CanPayWithAd() const;

  private:
    void Refill(int level);
    void PayWithAd(std::function<void()> action);

    int _boardsThisRun = 0;
};

}  // namespace Packs
