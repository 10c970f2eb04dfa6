/*
 * Keeps two table rows in step with the local score: it ranks the score against the cached list,
 * picks the closest rival above or, failing that, below, and fills both rows. Enabling starts a
 * delayed task that shows placeholders, subscribes to the list, profile, score, language and map
 * events, and then draws or fetches; the handlers redraw the rows. When the player has nobody
 * above in the cached list and still is not first, UpdateView raises _needPostScore, and a second
 * task logs in if needed, posts the score and fetches again. Disabling drops the subscriptions.
 */
#include "flow/rank_area_view.h"

#include <memory>

#include "core/log.h"
#include "leaderboard/score_to_rank.h"
#include "localisation/current_language.h"

namespace Packs {

// The row code compares ids with this record to recognise a placeholder and swap in the localised
// loading text, so the id must not match that of a real player.
ScoreRecordData RankAreaView::PlaceholderRecord() {
    ScoreRecordData r;
    r.id = "xxx";
    r.name = "Loading...";
    r.score = -1;
    r.rank = -1;
    return r;
}

int RankAreaView::FindRank(int scoreValue, const TopScoreData& data) {
    return ScoreToRank::GetRank(scoreValue, data);
}

// Makes one pass over the list and needs no order in it. With a player at 50 and rivals at 80, 60
// and 40, above moves from 80 to 60 and skips 40, while below skips the first two and keeps 40.
std::optional<ScoreRecordData> RankAreaView::GetNearestData(const TopScoreData& data,
                                                            const ScoreRecordData& player,
                                                            bool above) {
    const ScoreRecordData* choice = nullptr;
    for (const ScoreRecordData& record : data.topScore) {
        // The list may hold the player's own entry, with a score other than the one asked about;
        // without this skip the player could become their own rival.
        if (record.id == player.id)
            continue;
        // An equal score passes in both directions. As GetViewData asks for above first, a rival
        // tied with the player is shown above.
        if (above ? record.score < player.score : record.score > player.score)
            continue;
        // Above keeps the lowest score, below the highest; a tie goes to the later record.
        if (!choice || (above ? choice->score >= record.score : choice->score <= record.score))
            choice = &record;
    }
    if (!choice)
        return std::nullopt;
    ScoreRecordData row = choice->Clone();
    // The rank is counted from the player's, not taken from the record, so the two rows read as
    // neighbours: a player at 7 gives 6 above or 8 below.
    row.rank = player.rank + (above ? -1 : 1);
    return row;
}

std::optional<ScoreRecordData> RankAreaView::GetHigherData(const TopScoreData& data,
                                                           const ScoreRecordData& player) {
    return GetNearestData(data, player, true);
}

std::optional<ScoreRecordData> RankAreaView::GetLowerData(const TopScoreData& data,
                                                          const ScoreRecordData& player) {
    return GetNearestData(data, player, false);
}

// Ranks a clone of the cached user record carrying the local score. The clone keeps its id, by
// which UpdateView later tells whether the player landed in the first row. With rivals at 80, 60
// and 40, a score of 50 gives (60, player) and a score of 90 gives (player, 80); with no rivals
// the second is empty.
std::pair<ScoreRecordData, std::optional<ScoreRecordData>> RankAreaView::GetViewData(
    const TopScoreData& data, int scoreValue) const {
    ScoreRecordData player = data.userScore.Clone();
    player.score = scoreValue;
    player.rank = FindRank(scoreValue, data);
    // The player's current avatar and country, which the server may not have yet.
    player.publicData = leaderboardManager->CurrentPublicData.ToJson();
    if (std::optional<ScoreRecordData> higher = GetHigherData(data, player))
        return {*higher, player};
    return {player, GetLowerData(data, player)};
}

void RankAreaView::UpdateView() {
    const TopScoreData* data = topScoreDataObject->TopScoreData();
    if (data == nullptr) {
        core::Log::Warning("Top Score Data Null! Cancel Update!");
        return;
    }
    auto [first, second] = GetViewData(*data, score->Value());
    // The player's id in the first row means that GetHigherData found nobody. The early return
    // leaves the rows as they were until a later update.
    if (first.id == data->userScore.id && first.rank != 1) {
        // Nobody above, yet not first: the list does not reach the players above.
        core::Log::Info("Request Post Score From UpdateView");
        _needPostScore = true;
        StartPostingIfNeeded();
        return;
    }
    UpdateView(higherView, &first);
    // An empty second row becomes a null pointer, which hides the view, and vsText is switched off
    // with it.
    UpdateView(lowerView, second ? &*second : nullptr);
    if (vsText)
        vsText->SetActive(second.has_value());
}

void RankAreaView::UpdateView(UserElementView* view, const ScoreRecordData* data) {
    if (!view)
        return;
    if (!data) {
        view->Hide();
        return;
    }
    // Placeholders are drawn before a list has arrived, so the cached list can be null here. The
    // player's own id is tested first, so that row says "You" even when the record has a name.
    const TopScoreData* cached = topScoreDataObject->TopScoreData();
    std::string name = data->name;
    if (cached && data->id == cached->userScore.id)
        name = youText ? youText->GetText() : "You";
    else if (loadingText && data->id == PlaceholderRecord().id)
        name = loadingText->GetText();
    else if (noNameText && name.empty())
        name = noNameText->GetText();
    view->Setup(data->rank, name, data->score, PublicData::FromJson(data->publicData));
}

// Clearing _started holds back posting until IeStart has run again; a wish left over from an
// earlier enabling is picked up at its end.
void RankAreaView::OnEnable() {
    _started = false;
    StartTask(IeStart());
}

void RankAreaView::OnDisable() {
    topScoreDataObject->OnFetched.Unsubscribe(this, &RankAreaView::TopScoreDataObjectOnOnFetched);
    leaderboardManager->CurrentPublicData.OnDataChanged.Unsubscribe(
        this, &RankAreaView::CurrentPublicDataOnOnDataChanged);
    score->OnDataChanged.Unsubscribe(this, &RankAreaView::ScoreOnOnDataChanged);
    CurrentLanguage::OnChangedLanguage().Unsubscribe(
        this, &RankAreaView::CurrentLanguageOnOnChangedLanguage);
    if (auto* generator = _levelGenerator.Get())
        generator->OnMapGenerated().Unsubscribe(this,
                                                &RankAreaView::LevelGeneratorOnOnMapGenerated);
    _levelGenerator.Reset();
}

void RankAreaView::ShowPlaceholder() {
    const ScoreRecordData placeholder = PlaceholderRecord();
    UpdateView(higherView, &placeholder);
    UpdateView(lowerView, &placeholder);
}

// The rows' own words ("You") follow the language; the rest is the server's.
void RankAreaView::CurrentLanguageOnOnChangedLanguage(std::string /*code*/) {
    // Without data UpdateView would only log a warning, so the placeholders are drawn again to
    // bring the loading text into the new language.
    if (topScoreDataObject->HaveData())
        UpdateView();
    else
        ShowPlaceholder();
}

// The order matters: subscribing comes before Fetch, so a list that arrives at once is not missed.
// The UpdateView in here may ask for a post while _started is still false; the last line starts
// that post.
engine::Task RankAreaView::IeStart() {
    co_await engine::WaitSeconds{kPlaceholderDelay};
    ShowPlaceholder();
    CurrentLanguage::OnChangedLanguage().Subscribe(
        this, &RankAreaView::CurrentLanguageOnOnChangedLanguage);
    topScoreDataObject->OnFetched.Subscribe(this, &RankAreaView::TopScoreDataObjectOnOnFetched);
    leaderboardManager->CurrentPublicData.OnDataChanged.Subscribe(
        this, &RankAreaView::CurrentPublicDataOnOnDataChanged);
    score->OnDataChanged.Subscribe(this, &RankAreaView::ScoreOnOnDataChanged);
    if (levelGeneratorInstance) {
        if (auto* generator = levelGeneratorInstance->Instance()) {
            generator->OnMapGenerated().Subscribe(this,
                                                  &RankAreaView::LevelGeneratorOnOnMapGenerated);
            _levelGenerator.Reset(generator);
        }
    }
    if (topScoreDataObject->HaveData())
        UpdateView();
    else
        topScoreDataObject->Fetch();
    _started = true;
    StartPostingIfNeeded();
}

// The poster runs only while a post is wanted, so a settled area leaves an idle window
// asleep; a wish made before the area has started waits for its start.
void RankAreaView::StartPostingIfNeeded() {
    if (_needPostScore && _started && !_posting.IsRunning() && entity()->activeInHierarchy())
        _posting = StartTask(IePostScore());
}

engine::Task RankAreaView::IePostScore() {
    LeaderboardManager* manager = leaderboardManager;
    // From the next frame on, as a wish made during this one always was.
    co_await engine::NextFrame{};
    // The wish is cleared after one attempt, successful or not. The frame waited afterwards lets a
    // new wish be served by this same task, since StartPostingIfNeeded starts no second one while
    // it runs.
    while (_needPostScore) {
        if (!manager->LoggedIn()) {
            manager->Login(nullptr);
            engine::WaitUntil loggedIn{[manager] { return manager->LoggedIn(); }};
            co_await loggedIn;
        }
        // The callback holds its own share of the flag, so it can still write there if this task
        // is gone. A post that never reports counts as failed, and nothing is fetched.
        auto posted = std::make_shared<bool>(false);
        LeaderboardManager::ResultCallback onPosted = [posted](bool ok) { *posted = ok; };
        // The score is read after any login wait, so the post carries its value at this moment and
        // not the one that prompted the request.
        engine::TaskHandle post = manager->PostScore(score->Value(), onPosted);
        co_await post;
        if (*posted)
            topScoreDataObject->Fetch();
        _needPostScore = false;
        co_await engine::NextFrame{};
    }
}

}  // namespace Packs
