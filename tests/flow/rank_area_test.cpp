/*
 * Checks how the rank area places the player beside one rival, from a fetched top list and the
 * locally saved score. FindRank and GetViewData turn these into one or two records, which reach
 * the two UserElementView rows, whose events write strings into Shown. Fetches run as real HTTP
 * requests against a local capture server that answers from a queue, so a test queues replies in
 * the order the requests will come. RankAreaTest builds the area inactive, and activating root
 * starts it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/entity.h"
#include "flow/rank_area_view.h"
#include "leaderboard/leaderboard_manager.h"
#include "leaderboard/top_score_data_object.h"
#include "leaderboard/user_element_view.h"
#include "localisation/current_language.h"
#include "net/http_service.h"
#include "platform/data_folder.h"
#include "platform/preference_store.h"
#include "support/capture_server.h"
#include "support/engine_fixture.h"
#include "support/memory_storage.h"

using namespace Packs;

namespace {

struct Record {
    const char* id;
    int score;
    int rank;
};

// The player's id and score go into userScore only. To have the player in the list too, a row with
// the same id must be passed. The rank of userScore is not set here.
TopScoreData List(std::vector<Record> rows, int ownScore, const char* ownId = "me") {
    TopScoreData data;
    data.userScore.id = ownId;
    data.userScore.name = "Me";
    data.userScore.score = ownScore;
    for (const Record& r : rows) {
        ScoreRecordData record;
        record.id = r.id;
        record.name = std::string("Player ") + r.id;
        record.score = r.score;
        record.rank = r.rank;
        data.topScore.push_back(record);
    }
    return data;
}

// What one row of the area shows.
struct Shown {
    std::string rank, name, score, country;
    bool operator==(const Shown&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Shown& s) {
    return out << s.rank << " " << s.name << " " << s.score << " " << s.country;
}

class RankAreaTest : public testing_support::EngineTest {
  protected:
    RankAreaTest() : capture(std::string("{}")) {
        // Score grouping follows the device locale, so it is fixed here for strings such as 5,000;
        // the destructor unsets it again.
        setenv("LC_ALL", "en_US.UTF-8", 1);
        http = world.CreateAsset<net::HttpService>("HttpService");
        manager = world.CreateAsset<LeaderboardManager>("LeaderboardManager");
        manager->http = http;
        manager->appName = "tiletrio";
        manager->deviceId = "device-1";
        manager->timeOut = 5;
        manager->urlLogin = capture.Url("/login");
        manager->urlUpdateUser = capture.Url("/update");
        manager->urlGetTop = capture.Url("/top");
        topScore = world.CreateAsset<TopScoreDataObject>("TopScore");
        topScore->leaderboardManager = manager;
        storage = world.CreateAsset<testing_support::MemoryDataStorage>("Progress");
        score = testing_support::MakeSavedValue<SavedDataIntObject>(world, storage, "TotalScore");

        root = world.CreateEntity("RankArea");
        // Inactive until a test has set the score and queued its replies, as activation may start
        // a fetch.
        root->SetActive(false);
        area = root->AddComponent<RankAreaView>();
        area->topScoreDataObject = topScore;
        area->leaderboardManager = manager;
        area->score = score;
        area->higherView = View("Higher", higher);
        area->lowerView = View("Lower", lower);
        area->vsText = world.CreateEntity("VS", root);
    }
    ~RankAreaTest() override {
        // Requests are closed and one frame runs while the capture server, a member, still exists;
        // members are destroyed after this body.
        http->Close();
        backend.Step();
        unsetenv("LC_ALL");
    }
    // Connects the row's text events to into, which is held by reference and must live as long as
    // the view can be set up. The row is hidden at first, so an active row means that it has been
    // set up.
    UserElementView* View(const char* name, Shown& into) {
        auto* view = world.CreateEntity(name, root)->AddComponent<UserElementView>();
        view->maxNameCharacterCount = 10;
        view->actionSetRankString.AddListener([&into](std::string s) { into.rank = s; });
        view->actionSetNameString.AddListener([&into](std::string s) { into.name = s; });
        view->actionSetScoreString.AddListener([&into](std::string s) { into.score = s; });
        view->actionSetLocationString.AddListener([&into](std::string s) { into.country = s; });
        view->entity()->SetActive(false);
        return view;
    }
    // publicData is JSON held as a string inside the JSON, hence the escaped quotes. Each record
    // says Peru, the player's too, so a blank country in the player's row proves that it came from
    // the manager's own data. Names and ids are inserted unescaped, so they must be plain.
    static std::string Json(const TopScoreData& d) {
        auto rec = [](const ScoreRecordData& r) {
            return R"({"id":")" + r.id + R"(","name":")" + r.name + R"(","score":)" +
                   std::to_string(r.score) + R"(,"rank":)" + std::to_string(r.rank) +
                   R"(,"publicData":"{\"country\":\"Peru\"}"})";
        };
        std::string top;
        for (const auto& r : d.topScore)
            top += (top.empty() ? "" : ",") + rec(r);
        return R"({"currentUser":)" + rec(d.userScore) + R"(,"top":[)" + top + "]}";
    }
    // Queue this before the list reply: the login request goes out first and takes the first
    // reply.
    void QueueLogin() {
        capture.QueueReply(200, R"({"success":true,"accessToken":"tok","leaderboard":)"
                                R"({"userId":"me","score":0,"displayName":"Me"}})");
    }
    // The replies come from a real server, so each frame is followed by a pause of 0.5
    // milliseconds; 3000 frames give it at least 1.5 seconds. The last check counts what the final
    // frame brought.
    bool Run(const std::function<bool()>& done, int frames = 3000) {
        for (int i = 0; i < frames; ++i) {
            if (done())
                return true;
            backend.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return done();
    }
    // Puts `data` into the cache through a real fetch.
    void Cache(const TopScoreData& data) {
        // Only a login that will happen may be queued, or the list request would get the login's
        // reply.
        if (!manager->LoggedIn())
            QueueLogin();
        capture.QueueReply(200, Json(data));
        int before = fetched;
        engine::Subscription counting = topScore->OnFetched.Subscribe([this] { ++fetched; });
        topScore->Fetch();
        Run([&] { return fetched > before; });
        ASSERT_GT(fetched, before) << "top list not fetched";
    }
    bool Shows(const UserElementView* view) const { return view->entity()->activeSelf(); }

    testing_support::CaptureServer capture;
    net::HttpService* http = nullptr;
    LeaderboardManager* manager = nullptr;
    TopScoreDataObject* topScore = nullptr;
    testing_support::MemoryDataStorage* storage = nullptr;
    SavedDataIntObject* score = nullptr;
    engine::Entity* root = nullptr;
    RankAreaView* area = nullptr;
    Shown higher, lower;
    int fetched = 0;
};

TEST(RankRule, TheFirstRecordScoringNoMoreGivesTheRankInTheServersOrder) {
    struct Case {
        TopScoreData data;
        int value;
        int rank;
        const char* what;
    };
    // With 450, a (500) is passed over and b (400) is the first not above it, so the rank is 6.
    // Below all three it is 7 + 1 = 8. Where the server holds a higher score for the player than
    // the value, the rank expected is one better: 5 becomes 4, and 2 becomes 1 for the empty list.
    const Case cases[] = {
        {List({{"a", 500, 5}, {"b", 400, 6}, {"c", 300, 7}}, 300), 450, 6, "between two records"},
        {List({{"a", 500, 5}, {"b", 400, 6}, {"c", 300, 7}}, 300), 400, 6, "a tie takes its rank"},
        {List({{"a", 500, 5}, {"b", 400, 6}, {"c", 300, 7}}, 0), 100, 8, "below all: one past"},
        {List({{"a", 500, 5}, {"b", 400, 6}}, 900), 600, 4, "the server's higher score counts"},
        {List({}, 0), 10, 2, "an empty list"},
        {List({}, 50), 10, 1, "an empty list, the server ahead"},
        {List({{"b", 400, 6}, {"a", 500, 5}}, 0), 450, 6, "the list is not sorted again"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RankAreaView::FindRank(c.value, c.data), c.rank) << c.what;
}

TEST_F(RankAreaTest, ThePlayerStandsUnderTheNearestRivalAboveOrOverTheNearestBelow) {
    const TopScoreData example = List({{"a", 500, 5}, {"b", 400, 6}, {"c", 300, 7}}, 300);
    // The second pass would differ if the first had changed the list or kept something from it.
    for (int pass = 0; pass < 2; ++pass) {
        auto [first, second] = area->GetViewData(example, 450);
        EXPECT_EQ(first.id, "a");
        EXPECT_EQ(first.rank, 5);
        ASSERT_TRUE(second.has_value());
        EXPECT_EQ(second->id, "me");
        EXPECT_EQ(second->rank, 6);
        EXPECT_EQ(second->score, 450);
        EXPECT_EQ(second->publicData, manager->CurrentPublicData.ToJson());
    }
    EXPECT_EQ(example.topScore[0].rank, 5) << "the cached list is not changed";

    // Ties with the player's score: above takes the later record, below the later too.
    const TopScoreData ties = List({{"x", 300, 3}, {"y", 300, 4}, {"z", 100, 5}}, 0);
    EXPECT_EQ(RankAreaView::GetHigherData(ties, {"", 300, 3, "me", "", ""})->id, "y");
    EXPECT_EQ(RankAreaView::GetLowerData(ties, {"", 300, 3, "me", "", ""})->id, "y");
    EXPECT_EQ(RankAreaView::GetLowerData(ties, {"", 200, 5, "me", "", ""})->id, "z");
    // The player's own record is never the rival.
    const TopScoreData self = List({{"me", 900, 1}}, 900);
    // The record has 900, above 500, and would qualify by score; its id rules it out.
    EXPECT_FALSE(RankAreaView::GetHigherData(self, {"", 500, 2, "me", "", ""}).has_value());

    // Ahead of everyone at the top of the table: the player, then the nearest below as 2.
    auto [top, below] = area->GetViewData(List({{"a", 500, 1}, {"b", 400, 2}}, 100), 999);
    // The player takes rank 1, which is also the rank of a in the list, so a is shown as 2.
    EXPECT_EQ(top.id, "me");
    EXPECT_EQ(top.rank, 1);
    ASSERT_TRUE(below.has_value());
    EXPECT_EQ(below->id, "a");
    EXPECT_EQ(below->rank, 2);
}

TEST_F(RankAreaTest, ShowsThePlaceholderFirstThenTheRowsOfEachFetchAndScoreChange) {
    score->SetValue(450);
    QueueLogin();
    capture.QueueReply(200, Json(List({{"a", 5000, 5}, {"b", 400, 6}, {"c", 300, 7}}, 300)));
    engine::Subscription counting = topScore->OnFetched.Subscribe([this] { ++fetched; });
    root->SetActive(true);
    backend.RunSeconds(0.1f);
    EXPECT_EQ(higher, Shown{}) << "nothing before 0.2 seconds";
    ASSERT_TRUE(Run([&] { return !higher.name.empty(); }));
    EXPECT_EQ(higher, (Shown{"#--", "Loading...", "--", ""}))
        << "the placeholder, while it fetches";
    EXPECT_EQ(lower, higher);

    ASSERT_TRUE(Run([&] { return fetched == 1; }));
    EXPECT_EQ(higher, (Shown{"#5", "Player a", "5,000", "Peru"}));
    EXPECT_EQ(lower, (Shown{"#6", "You", "450", ""})) << "the player's own country and avatar";
    EXPECT_TRUE(area->vsText->activeSelf());

    // A change of public data or score redraws the row at once, with no new fetch or frame.
    manager->CurrentPublicData.SetCountry("Chile");
    EXPECT_EQ(lower.country, "Chile");
    // At 350, b (400) is now the nearest above and c (300) gives the rank, 7.
    score->SetValue(350);
    EXPECT_EQ(lower, (Shown{"#7", "You", "350", "Chile"}));
    EXPECT_EQ(higher.name, "Player b");
}

TEST_F(RankAreaTest, WithNobodyAboveAndNotFirstItPostsTheScoreAndFetchesAgain) {
    // A score of 999 beats both records, but the best rank in the list is 4, so the player gets
    // rank 4 with no rival to show above. Only a fresh list can settle the place.
    ASSERT_NO_FATAL_FAILURE(Cache(List({{"a", 500, 4}, {"b", 400, 5}}, 100)));
    score->SetValue(999);
    // The replies are used in this order: first for the posted score, then for the list.
    capture.QueueReply(200, R"({"success":true})");
    capture.QueueReply(200, Json(List({{"me", 999, 1}, {"a", 500, 2}}, 999)));
    root->SetActive(true);
    ASSERT_TRUE(Run([&] { return area->NeedPostScore(); }));
    EXPECT_TRUE(log->Contains(core::LogLevel::Info, "Request Post Score From UpdateView"));
    EXPECT_EQ(higher.name, "Loading...") << "the rows stay as they were";
    // The first request to /top came from Cache, the second follows the post.
    ASSERT_TRUE(Run([&] { return capture.CountPath("/top") == 2 && !topScore->Fetching(); }));
    bool posted = false;
    for (const auto& r : capture.Requests())
        posted = posted || (r.Path() == "/update" && r.body == R"({"score":999})");
    EXPECT_TRUE(posted) << "the local score went to the server";
    EXPECT_FALSE(area->NeedPostScore());
    EXPECT_EQ(higher, (Shown{"#1", "You", "999", ""}));
    EXPECT_EQ(lower.name, "Player a");
    EXPECT_EQ(lower.rank, "#2");
    EXPECT_TRUE(area->vsText->activeSelf());
}

TEST_F(RankAreaTest, ThePlayersOwnWordsFollowTheLanguageAtOnce) {
    // A preference store of its own, so no choice stored on this machine gets in the way.
    char folder[] = "/tmp/tiletrio-rank-XXXXXX";
    // mkdtemp writes the real name into folder, which is why it is a writable array, and the same
    // name is deleted at the end. The shared store is reset after the folder changes so that it
    // opens there.
    platform::SetDataFolder(mkdtemp(folder));
    platform::PreferenceStore::ResetShared();
    auto* en = world.CreateAsset<LanguageInfo>("en");
    en->twoLetterIsoLanguageName = "en";
    auto* fr = world.CreateAsset<LanguageInfo>("fr");
    fr->twoLetterIsoLanguageName = "fr";
    auto words = [&](const char* english, const char* french) {
        auto* t = world.CreateAsset<TextLocalizeData>(english);
        t->data = {{en, english}, {fr, french}};
        t->defaultLanguage = en;
        return t;
    };
    area->youText = words("You", "Toi");
    area->loadingText = words("Loading...", "Patience");
    CurrentLanguage::SetSelectedLanguage("fr");
    capture.QueueReply(500, "down");
    root->SetActive(true);
    ASSERT_TRUE(Run([&] { return !higher.name.empty(); }));
    EXPECT_EQ(higher.name, "Patience");
    TopScoreData list = List({{"a", 500, 5}, {"b", 300, 6}}, 0);
    // b is nameless, but does not show until the score falls to 200 and b (300) becomes the
    // nearest above.
    list.topScore[1].name.clear();
    ASSERT_NO_FATAL_FAILURE(Cache(list));
    score->SetValue(450);
    EXPECT_EQ(lower.name, "Toi");
    CurrentLanguage::SetSelectedLanguage("en");
    EXPECT_EQ(lower.name, "You");
    EXPECT_EQ(higher.name, "Player a") << "names from the server stay as they are";
    // A rival without a name reads as the leaderboard's rows call one.
    area->noNameText = words("No Name", "Sans nom");
    score->SetValue(200);
    EXPECT_EQ(higher.name, "No Name");
    CurrentLanguage::SetSelectedLanguage("fr");
    EXPECT_EQ(higher.name, "Sans nom");

    platform::PreferenceStore::ResetShared();
    platform::SetDataFolder({});
    std::filesystem::remove_all(folder);
}

TEST_F(RankAreaTest, WithoutAListAChangeOnlyWarnsAndTheRowsKeepWhatTheyShowed) {
    capture.QueueReply(500, "down");  // the login fails: no list for a while
    root->SetActive(true);
    ASSERT_TRUE(Run([&] { return !higher.name.empty(); }));
    score->SetValue(10);
    EXPECT_TRUE(log->Contains(core::LogLevel::Warning, "Top Score Data Null! Cancel Update!"));
    EXPECT_EQ(higher.name, "Loading...");
    EXPECT_TRUE(topScore->Fetching()) << "the start asked for a list";
}

TEST_F(RankAreaTest, OneRowWritesRankNameScoreAndCountryInTheDevicesFormat) {
    Shown row;
    UserElementView* view = View("Row", row);
    struct Case {
        const char* locale;
        int rank, score;
        const char* name;
        Shown want;
    };
    // The limit set in View is ten characters: the long name becomes its first nine and three
    // dots. Ranks of 0 and -1 show as #--, a score of -1 as --, and 1234 is grouped with a dot in
    // German.
    const Case cases[] = {
        {"en_US.UTF-8",
         3,
         1234567,
         "Maximilian Ostermann",
         {"#3", "Maximilia...", "1,234,567", "Peru"}},
        {"de_DE.UTF-8", 0, 1234, "Zoë", {"#--", "Zoë", "1.234", "Peru"}},
        {"fr_FR.UTF-8", -1, -1, "", {"#--", "", "--", "Peru"}},
    };
    PublicData peru;
    peru.SetCountry("Peru");
    for (const Case& c : cases) {
        // Set before Setup, which formats the numbers with the locale of that moment.
        setenv("LC_ALL", c.locale, 1);
        view->Setup(c.rank, c.name, c.score, peru);
        EXPECT_EQ(row, c.want) << c.locale;
        EXPECT_TRUE(view->entity()->activeSelf());
    }
    view->Hide();
    EXPECT_FALSE(view->entity()->activeSelf());
}

}  // namespace
