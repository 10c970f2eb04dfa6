#pragma once
// Posts the value of a persisted value as the player's score, for buttons and screens.
#include "engine/component.h"
#include "engine/event.h"
#include "leaderboard/leaderboard_manager.h"
#include "saved_data/interface_object.h"
#include "saved_data/saved_data_object.h"

namespace Packs {

class LeaderboardPostScoreHelper : public engine::Component {
  public:
    LeaderboardManager* leaderboardManager = nullptr;
    InterfaceObject<IEventDataObject> score;
    engine::BoundEvent<> onStartPostScore;
    engine::BoundEvent<> onPostedScore;
    engine::BoundEvent<> onFailedToPostScore;

    // Replaces the score source; it must be an engine object.
    void SetScore(IEventDataObject* target);
    void PostScore();
    void StopLastAction();

  private:
    void PostValue();

    engine::TaskHandle _lastAction;
};

}  // namespace Packs
