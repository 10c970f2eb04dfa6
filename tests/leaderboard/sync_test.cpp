// Score and profile sync, the country lookup and the fetch and post helpers.
#include <gtest/gtest.h>

#include "core/random.h"
#include "leaderboard/auto_sync_public_data.h"
#include "leaderboard/avatar_item_template.h"
#include "leaderboard/leaderboard_get_top_helper.h"
#include "leaderboard/leaderboard_post_score_helper.h"
#include "leaderboard/location_finder.h"
#include "leaderboard/popup_change_avatar.h"
#include "leaderboard/sync_score.h"
#include "leaderboard/top_score_data_object.h"
#include "leaderboard_fixture.h"
#include "platform/device_info.h"
#include "support/capture_server.h"
#include "support/memory_storage.h"

namespace leaderboard_test {
namespace {

using Packs::PublicData;
using testing_support::CapturedRequest;
using testing_support::CaptureServer;
using testing_support::UnusedPort;

// The publicData value is JSON held in a JSON string, so its quotes are escaped and it has to be
// parsed a second time. With avatarId 3 the inner text reads
// {"avatarId":3,"isVip":false,"country":""}. The outer country is "Chile" while the inner one is
// empty, so a player starts with no posted country.
std::string LoginReply(int avatarId) {
    return R"({"success":true,"accessToken":"tok","country":"Chile","leaderboard":{"userId":"7",)"
           R"("score":0,"displayName":"","privateData":"","publicData":"{\"avatarId\":)" +
           std::to_string(avatarId) + R"(,\"isVip\":false,\"country\":\"\"}"}})";
}

// The login address starts on a port where nothing listens, so the first attempt is stuck at login
// until StartServer runs. The second half breaks the top list instead, which fails after a good
// login.
TEST_F(LeaderboardTest, AFetchRetriesEveryTenSecondsUntilAListArrives) {
    manager->urlLogin = "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/login";
    auto* top = world.CreateAsset<Packs::TopScoreDataObject>("TopScore");
    top->leaderboardManager = manager;
    top->recordFetchCount = 10;
    int fetched = 0;
    // The subscription must stay in a variable, since it ends when the object is destroyed and
    // later fetches would go uncounted.
    auto counting = top->OnFetched.Subscribe([&] { ++fetched; });

    top->Fetch();
    ASSERT_TRUE(Run([&] { return log->Contains("Failed Login!"); }));
    EXPECT_TRUE(top->Fetching());
    EXPECT_FALSE(top->HaveData());
    top->Fetch();  // ignored: one fetch at a time
    StartServer();
    // The server is up by now, but 9.5 seconds falls just short of the ten-second wait, so no list
    // may have arrived yet.
    backend.RunSeconds(9.5f);
    EXPECT_EQ(fetched, 0);
    ASSERT_TRUE(Run([&] { return top->HaveData(); }, 2000));
    EXPECT_EQ(fetched, 1);
    // Data may show up slightly before the fetch is marked as over, so the end is awaited
    // separately with a small limit.
    ASSERT_TRUE(Run([&] { return !top->Fetching(); }, 10));
    EXPECT_EQ(log->Count("Start Fetch!"), 1);  // failed logins inside an attempt retry silently
    // A player without a posted score is not in the table yet.
    EXPECT_TRUE(
        log->Contains(core::LogLevel::Warning, "Fetched! Top Score Count: 0; User: #0 (0)"));
    // The user's record carries the id from the login even while the rank and score are still 0.
    EXPECT_EQ(top->TopScoreData()->userScore.id, manager->DownloadedUserData->id);

    // A failing top list starts a new attempt after ten seconds.
    manager->urlGetTop = "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/top";
    // This is the second "Start Fetch!". Login works this time, so the error has to come from the
    // top list address.
    top->Fetch();
    ASSERT_TRUE(Run([&] {
        return log->Count("Start Fetch!") == 2 &&
               LogHas(core::LogLevel::Error, "Cannot Get TopScore");
    }));
    PointAtServer(manager);
    ASSERT_TRUE(Run([&] { return fetched == 2; }, 2000));
    // One start belongs to the first fetch, one to the attempt that failed and one to its
    // automatic retry: 1 + 1 + 1 = 3.
    EXPECT_EQ(log->Count("Start Fetch!"), 3);
}

// Local 120 against server 100 must raise the server, local 80 against 100 must raise the saved
// value, and 50 against 50 must leave both alone.
TEST_F(LeaderboardTest, TheLargerOfLocalAndServerScoreWinsOnBothSides) {
    StartServer();
    struct Case {
        int local, server, expected;
    } cases[] = {{120, 100, 120}, {80, 100, 100}, {50, 50, 50}};
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own device name, from sync-1 to sync-3, so a score posted in one case
        // does not decide the next.
        const std::string device = "sync-" + std::to_string(++n);
        auto* player = MakeManager(device);
        PointAtServer(player);
        ASSERT_TRUE(LoginAndWait(player));
        // The server's score has to be in place before the sync starts, or there would be nothing
        // to compare the local value with.
        ASSERT_TRUE(Await(player->PostScore(c.server, nullptr)));

        auto* storage = world.CreateAsset<testing_support::MemoryDataStorage>("Storage");
        auto* best =
            testing_support::MakeSavedValue<Packs::SavedDataIntObject>(world, storage, "Best");
        best->SetValue(c.local);
        auto* top = world.CreateAsset<Packs::TopScoreDataObject>("TopScore");
        top->leaderboardManager = player;
        top->recordFetchCount = 5;
        engine::Entity* e = world.CreateEntity("Sync");
        // The entity stays inactive until the component's three references are set, so the sync
        // does not start with them empty.
        e->SetActive(false);
        auto* sync = e->AddComponent<Packs::SyncScore>();
        sync->leaderboardManager = player;
        sync->topScoreDataObject = top;
        sync->localScoreObject = best;
        // The log keeps growing over the cases. Without this starting count, the line from the
        // first case would satisfy the wait in the second.
        const int before = log->Count("Sync Score Status! True");
        e->SetActive(true);
        ASSERT_TRUE(Run([&] { return log->Count("Sync Score Status! True") > before; }));
        EXPECT_EQ(best->Value(), c.expected) << device;
        // A fresh login downloads the record again, so the check below sees what the server holds
        // and not what an earlier login left in the manager.
        ASSERT_TRUE(LoginAndWait(player));
        EXPECT_EQ(player->DownloadedUserData->score, c.expected) << device;
        // The finished sync is removed so it cannot run on, or add log lines, during the next
        // case.
        world.Destroy(e);
    }
}

// One default reply serves the login, the country lookup and the update post, because it holds a
// token, a country and a success flag together. Queued replies are used up first, in request
// order, and then the default takes over. A test that queues replies therefore depends on the
// order in which the requests are sent.
class PublicSyncTest : public LeaderboardTest {
  protected:
    PublicSyncTest() : capture(LoginReply(0)) {
        PointAt(manager, capture);
        finder = world.CreateAsset<Packs::LocationFinder>("LocationFinder");
        finder->urlGet = capture.Url("/json");
        finder->timeOut = 5;
        finder->http = http;
        MakeAvatars(5);
    }
    // Both the store and the getter are replaced, so a test that wants another count must call
    // this before StartSync, which hands the current getter to the component.
    void MakeAvatars(int count) {
        store = world.CreateAsset<GameComponents::IconStore>("Avatars");
        for (int i = 0; i < count; ++i)
            store->icons.push_back(world.CreateAsset<engine::Sprite>("a" + std::to_string(i)));
        getter = world.CreateAsset<Packs::AvatarGetter>("AvatarGetter");
        getter->iconStore = store;
        getter->leaderboardManager = manager;
    }
    Packs::AutoSyncPublicData* StartSync() {
        engine::Entity* e = world.CreateEntity("AutoSync");
        e->SetActive(false);
        auto* sync = e->AddComponent<Packs::AutoSyncPublicData>();
        sync->leaderboardManager = manager;
        sync->locationFinder = finder;
        sync->avatarGetter = getter;
        e->SetActive(true);
        return sync;
    }
    // The default of -1 tells a flag that was never written from a stored 0.
    int Flag() const { return platform::PreferenceStore::Shared().GetInt("AutoRandomAvatar", -1); }
    // Later matches overwrite earlier ones, so the newest update body is returned, or an empty
    // string when none was sent.
    std::string LastUpdateBody() const {
        std::string body;
        for (const auto& r : capture.Requests())
            if (r.Path() == "/update")
                body = r.body;
        return body;
    }
    // Needs at least one update request, because parsing an empty body throws. Tests wait for the
    // /update count before they call it.
    PublicData LastPosted() const {
        auto json = nlohmann::json::parse(LastUpdateBody());
        return PublicData::FromJson(json["publicData"].get<std::string>());
    }

    CaptureServer capture;
    Packs::LocationFinder* finder = nullptr;
    GameComponents::IconStore* store = nullptr;
    Packs::AvatarGetter* getter = nullptr;
};

TEST_F(PublicSyncTest, FirstLoginPicksOneRandomAvatarPerDeviceAndPostsTheCountry) {
    // A fixed seed makes the pick repeatable. The checks still accept any index from 0 to 4, so
    // they do not depend on the generator's sequence.
    core::Random::Seed(7);
    StartSync();
    ASSERT_TRUE(LoginAndWait(manager));
    ASSERT_TRUE(Run([&] {
        return capture.CountPath("/update") >= 1 && manager->CurrentPublicData.Country() == "Chile";
    }));
    // The first update may be sent before the country is known, so time is allowed for a later
    // pass to post it.
    backend.RunSeconds(0.6f);
    ASSERT_TRUE(Run([&] { return LastPosted().Country() == "Chile"; }, 600));
    EXPECT_EQ(Flag(), 1);
    const int picked = manager->CurrentPublicData.AvatarId();
    EXPECT_GE(picked, 0);
    EXPECT_LT(picked, 5);
    EXPECT_EQ(LastPosted().AvatarId(), picked);

    // Logging in again with avatar 0 on the server picks nothing more.
    ASSERT_TRUE(LoginAndWait(manager));
    backend.RunSeconds(1);
    // The login reply sets the avatar back to 0, whatever was picked before, and the stored flag
    // keeps a second pick from replacing it.
    EXPECT_EQ(manager->CurrentPublicData.AvatarId(), 0);
    EXPECT_EQ(Flag(), 1);
}

TEST_F(PublicSyncTest, AChosenAvatarIsKeptAndTheDeviceStillOwesItsRandomPick) {
    // The login takes this reply with avatar 3. The country lookup and the post after it get the
    // default one.
    capture.QueueReply(200, LoginReply(3));
    StartSync();
    ASSERT_TRUE(LoginAndWait(manager));
    ASSERT_TRUE(Run([&] { return capture.CountPath("/update") >= 1; }));
    EXPECT_EQ(manager->CurrentPublicData.AvatarId(), 3);
    EXPECT_EQ(Flag(), -1);  // never written: still reads as 0
}

TEST_F(PublicSyncTest, WithOneAvatarThePickChangesNothingButIsSpent) {
    MakeAvatars(1);
    // The lookup must fail here so that the country comes from the locale. Both are arranged
    // before StartSync, which sets the component running.
    finder->urlGet = "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/json";
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    StartSync();
    ASSERT_TRUE(LoginAndWait(manager));
    // LC_ALL has to stay set until the update arrives, because the region name is read only once
    // the lookup has failed.
    ASSERT_TRUE(Run([&] { return capture.CountPath("/update") >= 1; }));
    ::unsetenv("LC_ALL");
    EXPECT_EQ(Flag(), 1);
    EXPECT_EQ(manager->CurrentPublicData.AvatarId(), 0);
    // The failed lookup falls back to the region's name.
    EXPECT_EQ(manager->CurrentPublicData.Country(), "United States");
    EXPECT_EQ(LastPosted().Country(), "United States");
}

TEST_F(PublicSyncTest, AFailedPostIsRetriedAtTheNextPass) {
    // In order, the replies go to the login, the country lookup, a post that fails by HTTP status,
    // and a post that fails by its success flag although the status is 200. The third post gets
    // the default reply, which reports success.
    capture.QueueReply(200, LoginReply(0));
    capture.QueueReply(200, R"({"country":"Chile"})");
    capture.QueueReply(500, R"({"success":false})");
    capture.QueueReply(200, R"({"success":false})");
    StartSync();
    ASSERT_TRUE(LoginAndWait(manager));
    ASSERT_TRUE(Run([&] { return capture.CountPath("/update") >= 3; }));
    backend.RunSeconds(1);
    EXPECT_EQ(capture.CountPath("/update"), 3);  // the third succeeded: nothing more to post
    EXPECT_TRUE(LogHas(core::LogLevel::Error, "Cannot Post to: " + capture.Url("/update")));
}

TEST_F(PublicSyncTest, TheCountryLookupAnswersOnlyWhenItCan) {
    // The optional separates a callback that got an empty string from one that never ran. Valid
    // JSON without a country answers "", text that is not JSON gives no answer, and an HTTP error
    // answers with the region's name.
    struct Case {
        int status;
        const char* body;
        std::optional<std::string> answer;
    } cases[] = {
        {200, R"({"country":"Peru","countryCode":"PE"})", "Peru"},
        {200, R"({"status":"fail"})", ""},
        {200, "not json", std::nullopt},
        {503, "{}", platform::DeviceInfo::RegionEnglishName()},
    };
    for (const Case& c : cases) {
        capture.QueueReply(c.status, c.body);
        std::optional<std::string> answer;
        ASSERT_TRUE(Await(finder->GetCountry([&](std::string s) { answer = s; })));
        EXPECT_EQ(answer, c.answer) << c.body;
    }
    EXPECT_TRUE(LogHas(core::LogLevel::Error,
                       "Error When Get: " + capture.Url("/json") + "\nError:HTTP/1.1 503"));
}

TEST_F(PublicSyncTest, SavingTheAvatarPostsOnlyWhenItChanged) {
    capture.QueueReply(200, LoginReply(2));
    StartSync();
    ASSERT_TRUE(LoginAndWait(manager));
    ASSERT_TRUE(Run([&] { return capture.CountPath("/update") == 1; }));  // the country
    // Half a second more lets the sync settle, so that a later change in the count can only come
    // from the popup.
    backend.RunSeconds(0.5f);

    engine::Entity* root = world.CreateEntity("PopupChangeAvatar");
    root->SetActive(false);
    auto* popup = root->AddComponent<Packs::PopupChangeAvatar>();
    engine::Entity* grid = world.CreateEntity("Grid", root);
    popup->avatarItem =
        world.Build(Packs::AvatarItemRecipe(), grid)->GetComponent<Packs::AvatarItem>();
    popup->avatarGetter = getter;
    popup->leaderboardManager = manager;

    // Opening and saving without a click leaves avatar 2 selected, so the count must stay at the
    // one country post.
    popup->Open();
    popup->Save();
    backend.RunSeconds(1);
    EXPECT_EQ(capture.CountPath("/update"), 1);

    popup->Open();
    ASSERT_EQ(popup->SelectedAvatarItem()->AvatarId(), 2);
    // The grid holds the popup's items, and the loop relies on each child having an AvatarItem,
    // since it reads the id directly. Clicking the item with id 4 moves the selection away from 2.
    for (engine::Entity* child : grid->children())
        if (auto* item = child->GetComponent<Packs::AvatarItem>(); item->AvatarId() == 4)
            item->TriggerClick();
    popup->Save();
    ASSERT_TRUE(Run([&] { return capture.CountPath("/update") == 2; }));
    EXPECT_EQ(LastPosted().AvatarId(), 4);
}

// The request asks for five records, and the range from minRank to maxRank, both included, is
// applied to the reply: ranks 1 to 5 come back and 1 to 3 remain. The player's own record is kept
// although its rank of 9 lies outside.
TEST_F(LeaderboardTest, GetTopHelperKeepsTheRanksInRangeAndThePlayersOwnRecord) {
    CaptureServer capture(R"({"currentUser":{"id":"me","rank":9},"top":[)"
                          R"({"id":"a","rank":1},{"id":"b","rank":2},{"id":"c","rank":3},)"
                          R"({"id":"d","rank":4},{"id":"e","rank":5}]})");
    // The test never logs in itself. The helper does so when there is no token, so the first reply
    // must be the login's and the default list answers the request after it.
    capture.QueueReply(200, R"({"accessToken":"tok"})");
    PointAt(manager, capture);
    engine::Entity* e = world.CreateEntity("GetTop");
    auto* helper = e->AddComponent<Packs::LeaderboardGetTopHelper>();
    helper->leaderboardManager = manager;
    helper->recordCount = 5;
    helper->minRank = 1;
    helper->maxRank = 3;
    helper->SetTimeSpanType(Packs::TimeSpanType::Week);
    int started = 0, failed = 0;
    std::optional<Packs::TopScoreData> got;
    helper->onStartGetData.AddListener([&] { ++started; });
    helper->onGotData.AddListener([&](Packs::TopScoreData d) { got = d; });
    helper->onFailed.AddListener([&] { ++failed; });
    helper->GetData();
    // Waiting for either outcome ends the wait at once on a failure, and the next assertion then
    // reports it.
    ASSERT_TRUE(Run([&] { return got.has_value() || failed > 0; }));
    ASSERT_TRUE(got);
    EXPECT_EQ(started, 1);
    ASSERT_EQ(got->topScore.size(), 3u);
    EXPECT_EQ(got->topScore[2].id, "c");
    EXPECT_EQ(got->userScore.rank, 9);
    EXPECT_EQ(capture.Requests().back().Path(),
              "/top?type=week&appName=tiletrio&mode=normal&limit=5");

    // Not logged in and the login fails: onFailed, and no list is asked for.
    manager->Token.clear();
    manager->urlLogin = "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/login";
    // The count is taken after the login address was moved away, so any new request seen here
    // would be one for the list.
    const int requests = static_cast<int>(capture.Requests().size());
    helper->GetData();
    ASSERT_TRUE(Run([&] { return failed == 1; }));
    EXPECT_EQ(static_cast<int>(capture.Requests().size()), requests);
}

// A half goes to the even neighbour: 12.5 becomes 12 and 13.5 becomes 14, where rounding halves up
// would give 13 for the first. Spaces around the number are accepted.
TEST_F(LeaderboardTest, PostScoreHelperRoundsTheTextHalfToEvenAndRefusesNonNumbers) {
    CaptureServer capture(R"({"success":true,"accessToken":"tok"})");
    PointAt(manager, capture);
    auto* storage = world.CreateAsset<testing_support::MemoryDataStorage>("Storage");
    auto* text =
        testing_support::MakeSavedValue<Packs::SavedDataStringObject>(world, storage, "ScoreText");
    engine::Entity* e = world.CreateEntity("Post");
    auto* helper = e->AddComponent<Packs::LeaderboardPostScoreHelper>();
    helper->leaderboardManager = manager;
    helper->SetScore(text);
    int posted = 0, failedPosts = 0;
    helper->onPostedScore.AddListener([&] { ++posted; });
    helper->onFailedToPostScore.AddListener([&] { ++failedPosts; });
    struct Case {
        const char* text;
        const char* body;
    } cases[] = {
        {"12.5", R"({"score":12})"}, {"13.5", R"({"score":14})"}, {" 7 ", R"({"score":7})"}};
    for (const Case& c : cases) {
        text->SetValue(c.text);
        const int before = posted;
        helper->PostScore();
        ASSERT_TRUE(Run([&] { return posted > before; })) << c.text;
        // A login may come before the post, so only the last request is compared.
        EXPECT_EQ(capture.Requests().back().body, c.body);
    }
    const int requests = static_cast<int>(capture.Requests().size());
    // These cover plain text, a number with trailing letters, empty text, a value far beyond any
    // integer score, and one that parses as floating point but has no integer value.
    for (const char* bad : {"abc", "12abc", "", "1e40", "nan"}) {
        text->SetValue(bad);
        helper->PostScore();
        EXPECT_TRUE(log->Contains(core::LogLevel::Error,
                                  std::string("Cannot Parse: ") + bad +
                                      " to Score Parameter Of LeaderboardManager Post Method"));
    }
    // The condition is never true, so Run uses up its whole limit and a post sent late would still
    // be caught by the count below.
    Run([] { return false; }, 30);
    EXPECT_EQ(static_cast<int>(capture.Requests().size()), requests);
    // The three posts are those of the valid cases. Refused text fires neither event and is
    // reported only in the log.
    EXPECT_EQ(posted, 3);
    EXPECT_EQ(failedPosts, 0);
}

}  // namespace
}  // namespace leaderboard_test
