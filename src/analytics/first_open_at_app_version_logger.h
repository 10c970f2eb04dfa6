#pragma once
// Reports once per installation that a new player arrived with this version of the game.
#include "analytics/analytic_controller.h"
#include "engine/world.h"
#include "saved_data/saved_data_object.h"

namespace Packs {

class FirstOpenAtAppVersionLogger : public engine::Asset {
  public:
    SavedDataIntObject* levelIndex = nullptr;
    int maxLevelToCheckIsNewUser = 2;
    AnalyticController* analyticController = nullptr;

    static constexpr const char* kIsNewUserKey = "IsNewUser";

    // True until the new player has been reported; kept in the preference store.
    bool IsFirstCheck() const;
    void SetIsFirstCheck(bool value);

    void CheckAndLog();
};

}  // namespace Packs
