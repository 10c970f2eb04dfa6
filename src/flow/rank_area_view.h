#pragma once
// The small area shown during play: where the local best score would stand on the server's
// table, as the player with the nearest rival above, or, with nobody above, the player with
// the nearest rival below. When the cached list cannot place the player, the local score is
// posted and a fresh list fetched.
#include <optional>
#include <utility>

#include "engine/component.h"
#include "engine/entity.h"
#include "flow/level_generator.h"
#include "flow/level_generator_instance.h"
#include "leaderboard/leaderboard_manager.h"
#include "leaderboard/top_score_data_object.h"
#include "leaderboard/user_element_view.h"
#include "localisation/text_localize_data.h"
#include "saved_data/saved_data_object.h"

namespace Packs {

class RankAreaView : public engine::Component {
  public:
    static constexpr float kPlaceholderDelay = 0.2f;

    GameComponents::LevelGeneratorInstance* levelGeneratorInstance = nullptr;
    TopScoreDataObject* topScoreDataObject = nullptr;
    engine::Entity* vsText = nullptr;
    LeaderboardManager* leaderboardManager = nullptr;
    SavedDataIntObject* score = nullptr;
    UserElementView* higherView = nullptr;
    UserElementView* lowerView = nullptr;
    // The player's own name ("You") and the placeholder's ("Loading...") in the current
    // language; the English words when unset.
    TextLocalizeData* youText = nullptr;
    TextLocalizeData* loadingText = nullptr;
    // A rival who never chose a name, as the leaderboard's rows call one; left blank when unset.
    TextLocalizeData* noNameText = nullptr;

    // Shown while waiting for data.
    static ScoreRecordData PlaceholderRecord();
    // The rank rule of ScoreToRank::GetRank.
    static int FindRank(int scoreValue, const TopScoreData& data);
    // The two rows: (nearest above, player) or (player, nearest below or none).
    std::pair<ScoreRecordData, std::optional<ScoreRecordData>> GetViewData(const TopScoreData& data,
                                                                           int scoreValue) const;
    static std::optional<ScoreRecordData> GetHigherData(const TopScoreData& data,
                                                        const ScoreRecordData& player);
    static std::optional<ScoreRecordData> GetLowerData(const TopScoreData& data,
                                                       const ScoreRecordData& player);

    void UpdateView();
    bool NeedPostScore() const { return _needPostScore; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    static std::optional<ScoreRecordData> GetNearestData(const TopScoreData& data,
                                                         const ScoreRecordData& player, bool above);
    void UpdateView(UserElementView* view, const ScoreRecordData* data);
    engine::Task IeStart();
    engine::Task IePostScore();
    void StartPostingIfNeeded();
    void TopScoreDataObjectOnOnFetched() { UpdateView(); }
    void CurrentPublicDataOnOnDataChanged() { UpdateView(); }
    void ScoreOnOnDataChanged(int) { UpdateView(); }
    void LevelGeneratorOnOnMapGenerated() { UpdateView(); }
    void CurrentLanguageOnOnChangedLanguage(std::string code);
    void ShowPlaceholder();

    bool _needPostScore = false;
    bool _started = false;  // subscribed and past the placeholder's delay
    engine::TaskHandle _posting;
    // The generator subscribed to, so the same one is left when disabled.
    engine::Ref<GameComponents::LevelGenerator> _levelGenerator;
};

}  // namespace Packs
