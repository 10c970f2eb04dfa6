/*
 * Builds leaderboard components by hand on entities, fires their setup calls or events, and
 * compares what their listeners and child entities then show. Listeners copy emitted values into
 * local variables or a Row, so the expectations read the recorded output rather than the
 * components' internals. One fixture works on in-memory assets alone; the other logs in to a
 * loopback server first and then scripts its replies. Where a component reads its fields on being
 * enabled, its entity stays inactive until the fields and listeners are in place.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/entity.h"
#include "engine/text_entry.h"
#include "icons/icon_store.h"
#include "leaderboard/edit_name_view.h"
#include "leaderboard/failed_to_load_view.h"
#include "leaderboard/group_leaderboard_view.h"
#include "leaderboard/item_view.h"
#include "leaderboard/leaderboard_fixture.h"
#include "leaderboard/leaderboard_get_top_helper.h"
#include "leaderboard/leaderboard_popup.h"
#include "leaderboard/rank_view.h"
#include "leaderboard/score_record_view.h"
#include "leaderboard/score_to_rank.h"
#include "leaderboard/tab_views.h"
#include "leaderboard/util.h"
#include "platform/device_info.h"
#include "support/capture_server.h"
#include "support/memory_storage.h"

using namespace Packs;
using testing_support::CaptureServer;

namespace {

// A name that fits within the limit is returned whole; otherwise limit - 1 units are kept and
// three dots added, so the result can be longer than the limit itself. "Zoë Krämer" at 6 keeps the
// 5 units "Zoë K".
TEST(TruncateName, CutsLongNamesAfterLimitMinusOneUnitsAndNeverSplitsACharacter) {
    struct Case {
        const char* name;
        int limit;
        const char* shown;
    };
    // The hex escapes are UTF-8 bytes, while the limit counts UTF-16 units. With limit 6 there is
    // room for 5 units: "abcd" plus a two-unit emoji needs 6, so only 4 are kept, while "abc" plus
    // the emoji fills the 5 exactly. "A" survives limit 0 because the limit is raised to 1, which
    // one unit does not exceed.
    const Case cases[] = {
        {"Maximilianus", 10, "Maximilia..."},  // 12 characters: the first 9 and "..."
        {"Maximilian", 10, "Maximilian"},      // exactly the limit stays
        {"", 3, ""},
        {"Zo\xC3\xAB Kr\xC3\xA4mer", 6, "Zo\xC3\xAB K..."},  // accents are one unit each
        // The emoji takes two units: with room for one, the cut comes before it.
        {"abcd\xF0\x9F\x98\x80xyz", 6, "abcd..."},
        {"abc\xF0\x9F\x98\x80xyz", 6, "abc\xF0\x9F\x98\x80..."},
        {"Anna", 1, "..."},
        {"Anna", 0, "..."},  // a limit below 1 counts as 1 instead of failing
        {"Anna", -5, "..."},
        {"A", 0, "A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Util::TruncateName(c.name, c.limit), c.shown) << c.name << " / " << c.limit;
}

// Components of the leaderboard screens, each with its bound events recorded.
class LeaderboardScreensTest : public testing_support::EngineTest {
  protected:
    LeaderboardScreensTest() {
        // The expected scores use English digit grouping, such as 1,234,567, so the locale is
        // pinned instead of being taken from the machine.
        setenv("LC_ALL", "en_US.UTF-8", 1);
        manager = world.CreateAsset<LeaderboardManager>("LeaderboardManager");
        storage = world.CreateAsset<testing_support::MemoryDataStorage>("Settings");
        icons = world.CreateAsset<GameComponents::IconStore>("Avatars");
        // Four sprites give avatar ids 0 to 3 a picture, and icons[n] is the one expected for
        // avatarId n. A test that uses a higher id needs more sprites here.
        for (int i = 0; i < 4; ++i)
            icons->icons.push_back(world.CreateAsset<engine::Sprite>("a" + std::to_string(i)));
        avatars = world.CreateAsset<AvatarGetter>("AvatarGetter");
        avatars->iconStore = icons;
        avatars->leaderboardManager = manager;
    }
    // Environment variables belong to the whole process, so the pinned locale is removed again
    // before other tests run.
    ~LeaderboardScreensTest() override { unsetenv("LC_ALL"); }

    // publicData is the JSON text that carries the avatar id and the country; left empty, the
    // record has neither.
    static ScoreRecordData Record(const std::string& id, const std::string& name, int score,
                                  int rank, const std::string& publicData = "") {
        ScoreRecordData r;
        r.id = id;
        r.name = name;
        r.score = score;
        r.rank = rank;
        r.publicData = publicData;
        return r;
    }

    // Keeps the last value each event sent. A second Setup overwrites the first, so expectations
    // must be checked before the next call.
    struct Row {
        ItemView* view = nullptr;
        std::string rank, name, score, country;
        engine::Sprite* avatar = nullptr;
    };
    // A row with three medal entries and the clip.
    std::unique_ptr<Row> MakeRow() {
        auto row = std::make_unique<Row>();
        engine::Entity* e = world.CreateEntity("Row");
        // The row stays inactive while its fields and listeners are filled in. The tests never
        // activate it themselves; they only call Setup.
        e->SetActive(false);
        ItemView* v = e->AddComponent<ItemView>();
        v->leaderboardManager = manager;
        v->avatarGetter = avatars;
        // The "(You)" prefix counts towards these 18 units, which the test of the player's own row
        // relies on.
        v->nameCharacterCount = 18;
        engine::Entity* medals = world.CreateEntity("Medals", e);
        for (int i = 0; i < 3; ++i)
            v->top3RankView.push_back(world.CreateEntity("Medal" + std::to_string(i + 1), medals));
        v->animTopRank = medals->AddComponent<engine::Animator>();
        v->animTopRank->AddClip(TopRankClip());
        v->groupNormal = {world.CreateEntity("Normal", e)};
        v->groupPlayer = {world.CreateEntity("Player", e)};
        // The listeners hold this raw pointer. Returning the unique_ptr moves the ownership but
        // not the Row, so the pointer stays valid as long as the caller keeps the result; the
        // events must not fire after that.
        Row* r = row.get();
        v->actionSetRankText.AddListener([r](std::string s) { r->rank = s; });
        v->actionSetNameText.AddListener([r](std::string s) { r->name = s; });
        v->actionSetScoreText.AddListener([r](std::string s) { r->score = s; });
        v->actionSetCountryText.AddListener([r](std::string s) { r->country = s; });
        v->actionSetAvatar.AddListener([r](engine::Sprite* s) { r->avatar = s; });
        row->view = v;
        return row;
    }
    // Reads each medal's own active flag, so the answer does not depend on whether the row or the
    // medal group around it is active.
    std::vector<bool> Medals(const ItemView* v) const {
        std::vector<bool> out;
        for (engine::Entity* m : v->top3RankView)
            out.push_back(m->activeSelf());
        return out;
    }

    LeaderboardManager* manager = nullptr;
    testing_support::MemoryDataStorage* storage = nullptr;
    GameComponents::IconStore* icons = nullptr;
    AvatarGetter* avatars = nullptr;
};

// One row is reused for the whole table, as a recycled list row would be, so a medal or a running
// animator left over from the previous rank makes the next case fail.
TEST_F(LeaderboardScreensTest, ARowShowsMedalsForTheFirstThreeAndItsOwnTextsOtherwise) {
    auto row = MakeRow();
    ItemView* v = row->view;
    struct Case {
        int rank;
        const char* rankText;
        std::vector<bool> medals;
        // The normalised position at which the medal clip must stand; -1 means that the animator
        // must be disabled.
        float clipTime;
    };
    // The position drops by a quarter per rank: 1 for first, 0.75 for second, 0.5 for third. Rank
    // 4 follows rank 3 directly and so proves that the medal is cleared. Rank 0 shows neither
    // medal nor number.
    const Case cases[] = {
        {1, "", {true, false, false}, 1.0f}, {2, "", {false, true, false}, 0.75f},
        {3, "", {false, false, true}, 0.5f}, {4, "4", {false, false, false}, -1},
        {0, "", {false, false, false}, -1},  {12345, "12345", {false, false, false}, -1},
    };
    for (const Case& c : cases) {
        v->Setup(false, Record("r", "Anna", 1234567, c.rank, R"({"avatarId":2,"country":"Peru"})"));
        EXPECT_EQ(row->rank, c.rankText) << c.rank;
        EXPECT_EQ(Medals(v), c.medals) << c.rank;
        EXPECT_EQ(v->animTopRank->enabled(), c.clipTime >= 0) << c.rank;
        if (c.clipTime >= 0) {
            EXPECT_EQ(v->animTopRank->GetCurrentStateInfo(0).name, "TopRankAnim");
            EXPECT_FLOAT_EQ(v->animTopRank->GetCurrentStateInfo(0).normalizedTime, c.clipTime);
        }
        EXPECT_EQ(row->score, "1,234,567");
        EXPECT_EQ(row->country, "Peru");
        EXPECT_EQ(row->avatar, icons->icons[2]);
        EXPECT_TRUE(v->groupNormal[0]->activeSelf());
        EXPECT_FALSE(v->groupPlayer[0]->activeSelf());
    }
}

TEST_F(LeaderboardScreensTest, MissingNamesAndCountriesAndThePlayersOwnRow) {
    auto row = MakeRow();
    ItemView* v = row->view;
    // Differs from the avatarId 1 in the records below, so the picture reveals which source the
    // row used.
    manager->CurrentPublicData.SetAvatar(3);
    v->Setup(false, Record("r", "", 10, 7, R"({"avatarId":1})"));
    EXPECT_EQ(row->name, "No Name");
    EXPECT_EQ(row->country, "---");
    EXPECT_EQ(row->avatar, icons->icons[1]);
    v->Setup(true, Record("me", "", 10, 7, R"({"avatarId":1})"));
    EXPECT_EQ(row->name, "(You)No Name");
    EXPECT_EQ(row->avatar, icons->icons[3]) << "the player's current avatar, not the server's";
    EXPECT_TRUE(v->groupPlayer[0]->activeSelf());
    EXPECT_FALSE(v->groupNormal[0]->activeSelf());
    // "(You)Bartholomew Longname" has 25 units, over the 18 allowed. The first 17 are the prefix
    // (5), the first name (11) and the space, which is why a space stands before the dots.
    v->Setup(true, Record("me", "Bartholomew Longname", 10, 7));
    EXPECT_EQ(row->name, "(You)Bartholomew ...") << "cut after the prefix, at 18";
}

TEST_F(LeaderboardScreensTest, ARenameReachesOnlyTheEnabledRowsOfThePlayer) {
    auto mine = MakeRow();
    auto other = MakeRow();
    auto hidden = MakeRow();
    mine->view->Setup(true, Record("me", "Old", 1, 9));
    other->view->Setup(false, Record("x", "Other", 1, 8));
    hidden->view->Setup(true, Record("me", "Old", 1, 9));
    hidden->view->Inactive();
    // Called on a row that is not the player's: the new name must travel to the player's enabled
    // row, and the row it was called on must keep its own name.
    other->view->UpdateCurrentPlayerName("Neu");
    EXPECT_EQ(mine->name, "(You)Neu");
    EXPECT_EQ(other->name, "Other");
    EXPECT_EQ(hidden->name, "(You)Old") << "a hidden row is refilled when it is shown again";
}

// Ranks 1 to 3 light a medal and leave the text empty, 4 and 999 are written out, 1234 becomes
// dashes, and zero or a negative rank shows nothing at all.
TEST_F(LeaderboardScreensTest, ARankBadgeShowsMedalsNumbersOrDashes) {
    engine::Entity* e = world.CreateEntity("Badge");
    auto* view = e->AddComponent<RankView>();
    for (int i = 0; i < 3; ++i)
        view->top3RankView.push_back(world.CreateEntity("Medal" + std::to_string(i + 1), e));
    view->animTopRank = e->AddComponent<engine::Animator>();
    view->animTopRank->AddClip(TopRankClip());
    view->manualRankTextView = world.CreateEntity("Text", e)->AddComponent<engine::Text>();
    const struct {
        int rank;
        const char* text;
        int medal;  // -1: none
    } cases[] = {{1, "", 0},        {3, "", 2},  {4, "4", -1}, {999, "999", -1},
                 {1234, "---", -1}, {0, "", -1}, {-7, "", -1}};
    for (const auto& c : cases) {
        view->Setup(c.rank);
        EXPECT_EQ(view->manualRankTextView->text(), c.text) << c.rank;
        // Medals are indexed from 0, so rank 3 lights index 2. The value -1 equals no index, which
        // demands that all three are off.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(view->top3RankView[i]->activeSelf(), i == c.medal) << c.rank;
    }
    view->Setup(2);
    EXPECT_FLOAT_EQ(view->animTopRank->GetCurrentStateInfo(0).normalizedTime, 0.75f);
}

// Values are sent both raw and as text. Unlike the badge, this view writes a rank of 1500 in full
// and without grouping, while the score is grouped.
TEST_F(LeaderboardScreensTest, ASingleRecordSendsEachValueOnce) {
    engine::Entity* e = world.CreateEntity("Record");
    e->SetActive(false);
    auto* view = e->AddComponent<ScoreRecordView>();
    view->avatarGetter = avatars;
    view->nameLength = 6;
    // Collects the texts in the order they arrive, so a repeated or reordered event fails the
    // comparison. The plain variables below keep only the last value sent.
    std::vector<std::string> got;
    int score = 0, rank = 0;
    engine::Sprite* avatar = nullptr;
    view->actionSetName.AddListener([&](std::string s) { got.push_back("name " + s); });
    view->actionSetScore.AddListener([&](int v) { score = v; });
    view->actionSetScoreText.AddListener([&](std::string s) { got.push_back("score " + s); });
    view->actionSetRank.AddListener([&](int v) { rank = v; });
    view->actionSetRankText.AddListener([&](std::string s) { got.push_back("rank " + s); });
    view->actionSetCountryText.AddListener([&](std::string s) { got.push_back("country " + s); });
    view->actionSetAvatar.AddListener([&](engine::Sprite* s) { avatar = s; });
    // "Fredericka" exceeds 6 units, so 5 are kept: "Frede...". The entity was inactive, and Setup
    // itself has to show it.
    view->Setup(Record("me", "Fredericka", 12000, 1500, R"({"avatarId":3,"country":"Chile"})"));
    EXPECT_TRUE(e->activeSelf());
    EXPECT_EQ(got, (std::vector<std::string>{"name Frede...", "score 12,000", "rank 1500",
                                             "country Chile"}));
    EXPECT_EQ(score, 12000);
    EXPECT_EQ(rank, 1500);
    EXPECT_EQ(avatar, icons->icons[3]);
    view->Hide();
    EXPECT_FALSE(e->activeSelf());
}

TEST_F(LeaderboardScreensTest, ThePeriodStartsAtTodayIsKeptAndFocusesItsTab) {
    engine::Entity* root = world.CreateEntity("Popup");
    // Kept closed until the buttons and listeners are wired, because opening the popup already
    // emits a period, a fetch and a focus.
    root->SetActive(false);
    auto* tabs = root->AddComponent<ButtonsTabView>();
    auto* group = root->AddComponent<GroupLeaderboardView>();
    group->leaderboardManager = manager;
    group->dataStore.SetValue(storage);
    for (TimeSpanType t : {TimeSpanType::Today, TimeSpanType::Week, TimeSpanType::All}) {
        engine::Entity* b = world.CreateEntity(EnumName(t), root);
        auto* span = b->AddComponent<ButtonTimeSpan>();
        span->type = t;
        // A click goes through the selector's Show, which then announces the period, asks for data
        // and names the button to focus. The focus event reaches the tabs through the listener
        // further down, so the two views do not know each other.
        span->actionClick.AddListener([group](TimeSpanType x) { group->Show(x); });
        auto* tab = b->AddComponent<ButtonTabView>();
        tab->groupActive = world.CreateEntity("On", b);
        tab->groupInactive = world.CreateEntity("Off", b);
        tabs->buttonTabViews.push_back(tab);
        group->buttons.push_back(span);
    }
    std::vector<TimeSpanType> spans;
    int fetches = 0;
    group->actionSetTimeSpan.AddListener([&](TimeSpanType t) { spans.push_back(t); });
    group->actionGetData.AddListener([&] { ++fetches; });
    group->actionFocusButton.AddListener([tabs](engine::Transform* t) { tabs->FocusButton(t); });
    // A tab counts as selected only when its "On" child is shown and its "Off" child hidden; one
    // with both showing reads as not selected.
    auto selected = [&] {
        std::vector<bool> out;
        for (ButtonTabView* tab : tabs->buttonTabViews)
            out.push_back(tab->groupActive->activeSelf() && !tab->groupInactive->activeSelf());
        return out;
    };

    // Nothing has been stored yet, so the first opening falls back to Today and fetches once.
    root->SetActive(true);
    EXPECT_EQ(spans, std::vector<TimeSpanType>{TimeSpanType::Today});
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(selected(), (std::vector<bool>{true, false, false}));

    group->buttons[1]->TriggerClick();
    EXPECT_EQ(spans.back(), TimeSpanType::Week);
    EXPECT_EQ(fetches, 2);
    EXPECT_EQ(selected(), (std::vector<bool>{false, true, false}));
    // The choice is stored as an enum value, not a plain number, so the alternative is asserted
    // before std::get, which would throw on another one.
    const StoredValue stored = storage->GetDataValue("CurrentTimeSpanType", {});
    ASSERT_TRUE(std::holds_alternative<EnumValue>(stored));
    EXPECT_EQ(std::get<EnumValue>(stored).value, 1);

    manager->CurrentPublicData.SetAvatar(2);  // a new avatar asks for the rows again
    EXPECT_EQ(fetches, 3);
    EXPECT_EQ(spans.back(), TimeSpanType::Week);

    // Reopening fetches again, the fourth time after the first opening, the click and the new
    // avatar. The count of 4 below therefore means that the avatar change made while closed added
    // nothing.
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_EQ(spans.back(), TimeSpanType::Week) << "the choice is kept";
    root->SetActive(false);
    manager->CurrentPublicData.SetAvatar(3);
    EXPECT_EQ(fetches, 4) << "a closed selector does not listen";

    // Written while the popup is closed, so that the next opening has to read it. The number 7
    // matches none of the three periods.
    storage->SetData("CurrentTimeSpanType", EnumValue{"Packs.Leaderboard.TimeSpanType", 7});
    root->SetActive(true);
    EXPECT_EQ(spans.back(), TimeSpanType::Today) << "a value that names no period reads as Today";
}

TEST_F(LeaderboardScreensTest, TheFailurePanelTellsNoNetworkFromAServerFailure) {
    engine::Entity* e = world.CreateEntity("Failed");
    e->SetActive(false);
    auto* view = e->AddComponent<FailedToLoadView>();
    view->serverFailedView = world.CreateEntity("Server", e);
    view->noInternetView = world.CreateEntity("NoInternet", e);
    // Set before the panel is enabled, since that is when it picks its message. For the second
    // case it is closed and opened again around the change.
    platform::DeviceInfo::SetReachability(platform::NetworkReachability::NotReachable);
    e->SetActive(true);
    EXPECT_TRUE(view->noInternetView->activeSelf());
    EXPECT_FALSE(view->serverFailedView->activeSelf());
    e->SetActive(false);
    platform::DeviceInfo::SetReachability(
        platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    e->SetActive(true);
    EXPECT_FALSE(view->noInternetView->activeSelf());
    EXPECT_TRUE(view->serverFailedView->activeSelf());
    // Clears the forced state so that it does not carry over into later tests.
    platform::DeviceInfo::SetReachability(std::nullopt);
}

// Requests that go out for real, to a loopback listener.
class LeaderboardRequestsTest : public leaderboard_test::LeaderboardTest {
  protected:
    // The server must be known to the manager and the login reply queued before the login starts.
    // Queued replies are used up first; requests beyond them get the plain success reply given
    // here.
    LeaderboardRequestsTest() : capture(std::string(R"({"success":true})")) {
        PointAt(manager, capture);
        capture.QueueReply(200, R"({"success":true,"accessToken":"tok","leaderboard":)"
                                R"({"userId":"me","score":0,"displayName":"Me"}})");
        LoginAndWait(manager);
    }
    // Counts by path, so the login request does not disturb the number.
    int Updates() const { return capture.CountPath("/update"); }

    CaptureServer capture;
};

TEST_F(LeaderboardRequestsTest, ARenameIsSentOnlyWhenDoneAndShownOnlyWhenTheServerTookIt) {
    engine::Entity* e = world.CreateEntity("EditName");
    auto* edit = e->AddComponent<EditNameView>();
    edit->leaderboardManager = manager;
    edit->characterLimit = 5;
    std::vector<std::string> changed, failed;
    edit->onChangedName.AddListener([&](std::string s) { changed.push_back(s); });
    edit->onFailedChangeName.AddListener([&](std::string s) { failed.push_back(s); });

    // Runs the same edit twice, ending it once by Cancel and once by losing focus, through
    // pointers to member functions.
    for (auto end : {&engine::TextEntry::Cancel, &engine::TextEntry::LoseFocus}) {
        edit->TriggerShowEdit();
        engine::TextEntry* entry = engine::TextEntry::Visible(world);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->options().placeholder, "Enter Your Name");
        EXPECT_EQ(entry->options().characterLimit, 5);
        EXPECT_FALSE(entry->options().autocorrection);
        entry->Insert("Nobody");
        (entry->*end)();
        // The condition is never true, so the loop runs for its full time. A request sent by
        // mistake gets the chance to reach the server before the count is checked.
        Run([] { return false; }, 20);
    }
    EXPECT_EQ(Updates(), 0) << "cancelling sends nothing";
    EXPECT_TRUE(changed.empty());

    edit->TriggerShowEdit();
    // The limit of 5 counts characters, not bytes: "Zoë K" is 5 characters but 6 bytes. It is a
    // plain cut without dots, unlike the shortening done for display.
    engine::TextEntry::Visible(world)->Insert("Zo\xC3\xAB Kr\xC3\xA4mer");
    // Confirms with the Return key, while the refused rename below calls Submit directly, so both
    // ways of finishing are covered.
    engine::DeliverKey(world, engine::KeyCode::Return);
    ASSERT_TRUE(Run([&] { return !changed.empty(); }));
    EXPECT_EQ(changed, std::vector<std::string>{"Zo\xC3\xAB K"}) << "cut at the limit";
    ASSERT_EQ(Updates(), 1);
    EXPECT_EQ(capture.Requests().back().body, "{\"name\":\"Zo\xC3\xAB K\"}");

    // The server refuses: the old name stays and the player is told.
    capture.QueueReply(500, "busy");
    edit->TriggerShowEdit();
    // Exactly 5 characters, so the limit leaves it alone and the failure event must carry it
    // unchanged.
    engine::TextEntry::Visible(world)->Insert("Again");
    engine::TextEntry::Visible(world)->Submit();
    ASSERT_TRUE(Run([&] { return !failed.empty(); }));
    EXPECT_EQ(failed, std::vector<std::string>{"Again"});
    EXPECT_EQ(changed.size(), 1u) << "a failed rename is not shown as done";
}

TEST_F(LeaderboardRequestsTest, SwitchingPeriodsQuicklyShowsOnlyTheLastPeriodsRows) {
    // Replies are handed out in the order they are queued, one for each period in case both
    // requests reach the server.
    capture.QueueReply(200, R"({"currentUser":{"id":"me"},"top":[{"id":"t","rank":1}]})");
    capture.QueueReply(200, R"({"currentUser":{"id":"me"},"top":[{"id":"w","rank":1}]})");
    engine::Entity* e = world.CreateEntity("GetTop");
    auto* getTop = e->AddComponent<LeaderboardGetTopHelper>();
    getTop->leaderboardManager = manager;
    getTop->recordCount = 10;
    getTop->minRank = 1;
    getTop->maxRank = 100;
    std::vector<std::string> got;
    getTop->onGotData.AddListener([&](TopScoreData d) { got.push_back(d.topScore.at(0).id); });
    getTop->SetTimeSpanType(TimeSpanType::Today);
    // Nothing runs between the two calls, so the first request is still open when the second one
    // replaces it.
    getTop->GetData();
    getTop->SetTimeSpanType(TimeSpanType::Week);
    getTop->GetData();
    ASSERT_TRUE(Run([&] { return !got.empty(); }));
    // Keeps running after the first result, since a late reply to the replaced request would only
    // show up now as a second entry.
    Run([] { return false; }, 100);
    ASSERT_EQ(got.size(), 1u) << "the first period's reply never arrives";
    EXPECT_TRUE(capture.Requests().back().Path().find("type=week") != std::string::npos);
}

TEST_F(LeaderboardRequestsTest, ScoreToRankWritesDashesFromOneThousandAndRefetchesWhenAtTheTop) {
    std::string top;
    // Row i has score 10000 - i and rank i + 5, from 10000 at rank 5 down to 9001 at rank 1004.
    // The comma goes before every row but the first, because JSON allows no trailing one.
    for (int i = 0; i < 1000; ++i)
        top += (i ? "," : "") + std::string(R"({"id":"p)") + std::to_string(i) + R"(","score":)" +
               std::to_string(10000 - i) + R"(,"rank":)" + std::to_string(i + 5) + "}";
    const std::string list = R"({"currentUser":{"id":"me","name":"Me"},"top":[)" + top + "]}";
    capture.QueueReply(200, list);
    // The same list again, for the refetch that reaching the top sets off.
    capture.QueueReply(200, list);
    auto* cache = world.CreateAsset<TopScoreDataObject>("Top");
    cache->leaderboardManager = manager;
    auto* storage = world.CreateAsset<testing_support::MemoryDataStorage>("Progress");
    auto* value = testing_support::MakeSavedValue<SavedDataIntObject>(world, storage, "Score");
    engine::Entity* e = world.CreateEntity("ScoreToRank");
    e->SetActive(false);
    auto* view = e->AddComponent<ScoreToRank>();
    view->topScoreDataObject = cache;
    std::string rank, name, scoreText;
    view->actionSetRankText.AddListener([&](std::string s) { rank = s; });
    view->actionSetName.AddListener([&](std::string s) { name = s; });
    view->actionSetScoreText.AddListener([&](std::string s) { scoreText = s; });
    e->SetActive(true);
    ASSERT_TRUE(Run([&] { return cache->HaveData(); }));
    value->SetValue(5);
    // From here on the view follows the saved value by itself; the later steps change only the
    // value. A score of 5 lies below all rows, so it ranks one after the last: 1004 + 1 = 1005,
    // which is shown as dashes.
    view->SetScoreData(value);
    EXPECT_EQ(scoreText, "5");
    EXPECT_EQ(rank, "---") << "rank 1005";
    EXPECT_EQ(name, "Me");
    value->SetValue(20000);  // above everyone: the first row's rank, 5, is not the top
    EXPECT_EQ(rank, "5");
    EXPECT_TRUE(log->Contains(core::LogLevel::Info, "Request Fetch Rank: 5 <= 5"));
    EXPECT_TRUE(cache->Fetching()) << "a fresh list is on its way";
    // Equals the score of row 500, whose rank is 500 + 5. Both queued lists are identical, so the
    // result is the same whichever one answers.
    value->SetValue(9500);
    EXPECT_EQ(rank, "505");
}

}  // namespace
