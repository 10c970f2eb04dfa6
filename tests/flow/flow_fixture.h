#pragma once
// The game scene's level flow as the game wires it: the generator over board templates
// built from inline levels and maps, and the popup manager with the three result and pause
// popups, their stars, bonus and rank labels, and an offline top-score cache.
#include <string>
#include <vector>

#include "board/board_fixture.h"
#include "board/map_store.h"
#include "engine/ui.h"
#include "flow/increase_anim.h"
#include "flow/install.h"
#include "flow/level_generator.h"
#include "flow/popup_game_over.h"
#include "flow/popup_level_completed.h"
#include "flow/popup_pause.h"
#include "flow/star_view.h"
#include "leaderboard/avatar_getter.h"
#include "leaderboard/install.h"
#include "leaderboard/leaderboard_manager.h"
#include "leaderboard/top_score_data_object.h"
#include "screens/popup_manager.h"

namespace board_testing {

class FlowTest : public BoardTest {
  protected:
    FlowTest();

    // One board template per entry of `templateCount`, named "Board0", "Board1", ...
    void BuildTemplates(const std::string& levels, const std::vector<std::string>& maps,
                        int templateCount = 1);
    // Activates the generator; its first frame builds the board of the saved level index.
    void StartGenerator();
    // Stars of `view` that are lit, left to right.
    static std::vector<bool> Lit(const GameComponents::StarView* view);
    // Plays the live board to its end by taps.
    void WinByTaps();
    void LoseByTaps();

    engine::Installation installation;

    // Persisted values.
    Packs::SavedDataIntObject* levelIndex = nullptr;
    Packs::SavedDataIntObject* currentScore = nullptr;
    Packs::SavedDataIntObject* totalScore = nullptr;

    GameComponents::MapStore* mapStore = nullptr;
    GameComponents::LevelGeneratorInstance* generatorSlot = nullptr;
    Packs::PopupEvent* popupEvent = nullptr;
    Packs::LeaderboardManager* leaderboard = nullptr;
    Packs::TopScoreDataObject* topScore = nullptr;
    Packs::AvatarGetter* avatarGetter = nullptr;

    engine::Entity* popupRoot = nullptr;
    Packs::PopupManager* popupManager = nullptr;
    GameComponents::PopupLevelCompleted* completed = nullptr;
    GameComponents::PopupGameOver* gameOver = nullptr;
    GameComponents::PopupPause* pause = nullptr;
    GameComponents::StarView* stars = nullptr;
    GameComponents::IncreaseAnim* increase = nullptr;
    engine::Text* textScore = nullptr;
    engine::Text* textRank = nullptr;
    engine::Entity* noInternetIcon = nullptr;
    engine::Entity* buttonRevive = nullptr;

    engine::Entity* generatorEntity = nullptr;
    GameComponents::LevelGenerator* generator = nullptr;
    std::vector<engine::Sprite*> avatars;
    std::vector<int> wonLevels, lostLevels;
    int generated = 0;
    engine::Subscription mapGenerated;

  private:
    void BuildPopups();
};

}  // namespace board_testing
