// The client against a capture listener (exact bytes) and against the reference server.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "leaderboard/md5_util.h"
#include "leaderboard_fixture.h"
#include "platform/app_info.h"
#include "platform/device_info.h"
#include "platform/http_client.h"
#include "platform/md5.h"
#include "support/capture_server.h"

namespace leaderboard_test {
namespace {

using Packs::MD5Util;
using Packs::TimeSpanType;
using Packs::TopScoreData;
using Packs::TopScoreType;
using testing_support::CapturedRequest;
using testing_support::CaptureServer;
using testing_support::UnusedPort;
using Names = std::vector<std::string>;

// A complete login answer. publicData is JSON text inside a JSON string, so it is escaped here and
// reaches the user record unescaped once. It carries no rank.
const char* kLoginReply =
    R"({"success":true,"accessToken":"secret-token-42","leaderboard":{"userId":"7","score":12,)"
    R"("displayName":"Ann","privateData":"p","publicData":"{\"avatarId\":3}"}})";

std::string ExpectedUserAgent() {
    return std::string(platform::ProductName()) + "(" + std::string(platform::AppVersion()) + ")/" +
           std::string(platform::DeviceInfo::PlatformName()) + "/" +
           platform::DeviceInfo::DeviceModel() + "(" + platform::DeviceInfo::OperatingSystem() +
           ")";
}

// Points the fixture's manager at a listener that gives kLoginReply to any request for which no
// reply is queued; queued replies are used first, in order. Tests can therefore log in without
// preparing anything.
class WireTest : public LeaderboardTest {
  protected:
    WireTest() : capture(kLoginReply) { PointAt(manager, capture); }
    // Returns a copy of the newest request. At least one must have arrived, since back() on an
    // empty list is undefined.
    CapturedRequest Last() const { return capture.Requests().back(); }
    CaptureServer capture;
};

// Before the first login the token is empty, so no Authorization header is sent and the signature
// is the MD5 of the body followed by the MD5 of the empty token.
TEST_F(WireTest, FirstLoginGoesWithoutAuthorizationAndSignsWithTheDigestOfNothing) {
    ASSERT_TRUE(LoginAndWait(manager));
    const CapturedRequest r = Last();
    const std::string body = R"({"appName":"tiletrio","deviceId":"device-1"})";
    EXPECT_EQ(r.requestLine, "POST /login HTTP/1.1");
    // The names are compared as a list, so an added, missing or reordered header fails.
    EXPECT_EQ(r.HeaderNames(),
              (Names{"Host", "Content-Type", "X-Sign", "User-Agent", "Content-Length"}));
    EXPECT_EQ(r.Header("Content-Type"), "application/json");
    EXPECT_EQ(r.Header("X-Sign"), platform::Md5Hex(body + platform::Md5Hex("")));
    EXPECT_EQ(r.Header("User-Agent"), ExpectedUserAgent());
    EXPECT_EQ(r.body, body);
}

TEST_F(WireTest, UpdatesCarryTheTokenAndSignWithItsDigest) {
    ASSERT_TRUE(LoginAndWait(manager));
    const std::string tokenDigest = platform::Md5Hex("secret-token-42");
    struct Case {
        std::function<engine::TaskHandle()> send;
        std::string body;
        // The text that goes into the digest, kept apart from the body because the two differ once
        // a character lies outside ASCII.
        std::string signedText;
    } cases[] = {
        {[&] { return manager->PostScore(120, nullptr); }, R"({"score":120})", R"({"score":120})"},
        {[&] { return manager->ChangeName("Zo\xc3\xab \xf0\x9f\x98\x80", nullptr); },
         "{\"name\":\"Zo\xc3\xab \xf0\x9f\x98\x80\"}", R"({"name":"Zo? ??"})"},
        {[&] { return manager->ChangePrivateData("a\nb", nullptr); }, R"({"privateData":"a\nb"})",
         R"({"privateData":"a\nb"})"},
        {[&] {
             // The avatar data is serialised to text and then placed in a JSON string, hence the
             // second layer of escapes in the expected body.
             manager->CurrentPublicData.SetAvatar(3);
             manager->CurrentPublicData.SetCountry("Chile");
             return manager->PostPublicData(nullptr);
         },
         R"({"publicData":"{\"avatarId\":3,\"isVip\":false,\"country\":\"Chile\"}"})",
         R"({"publicData":"{\"avatarId\":3,\"isVip\":false,\"country\":\"Chile\"}"})"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Await(c.send()));
        const CapturedRequest r = Last();
        EXPECT_EQ(r.requestLine, "POST /update HTTP/1.1");
        EXPECT_EQ(r.HeaderNames(), (Names{"Host", "Content-Type", "Authorization", "X-Sign",
                                          "User-Agent", "Content-Length"}));
        EXPECT_EQ(r.Header("Authorization"), "Bearer secret-token-42");
        // The same rule as for the login, now with the digest of the token after the signed text.
        EXPECT_EQ(r.Header("X-Sign"), platform::Md5Hex(c.signedText + tokenDigest)) << c.body;
        EXPECT_EQ(r.body, c.body);
    }
}

// The top list request has no body, so it carries no signature or content type either.
// PlayerCentered becomes mode=around and TopScore becomes mode=normal.
TEST_F(WireTest, TopListIsAGetWithTheQueryInOrderAndOnlyAuthorization) {
    // The space and the slash show that the name is form encoded in the query: + and %2f.
    manager->appName = "tile trio/2";
    ASSERT_TRUE(LoginAndWait(manager));
    ASSERT_TRUE(Await(manager->GetTopScore(TopScoreType::PlayerCentered, TimeSpanType::Week, 50,
                                           nullptr, nullptr)));
    const CapturedRequest r = Last();
    EXPECT_EQ(r.requestLine,
              "GET /top?type=week&appName=tile+trio%2f2&mode=around&limit=50 HTTP/1.1");
    EXPECT_EQ(r.HeaderNames(), (Names{"Host", "Authorization"}));
    EXPECT_EQ(r.body, "");
    EXPECT_EQ(manager->TopScoreQuery(TopScoreType::TopScore, TimeSpanType::Today, 3),
              "type=today&appName=tile+trio%2f2&mode=normal&limit=3");
}

TEST_F(WireTest, LoginReadsTheRecordAndNeverLogsTheToken) {
    int loggedIn = 0;
    auto counting = manager->OnLoggedIn.Subscribe([&] { ++loggedIn; });
    ASSERT_TRUE(LoginAndWait(manager));
    EXPECT_EQ(loggedIn, 1);
    EXPECT_TRUE(manager->LoggedIn());
    // Stops the test here if no record was stored, as the next line dereferences it.
    ASSERT_TRUE(manager->DownloadedUserData);
    const auto& user = *manager->DownloadedUserData;
    EXPECT_EQ(user.id, "7");
    EXPECT_EQ(user.score, 12);
    EXPECT_EQ(user.name, "Ann");
    EXPECT_EQ(user.rank, 0);
    EXPECT_EQ(user.privateData, "p");
    EXPECT_EQ(user.publicData, R"({"avatarId":3})");
    // Fifteen stars, one for each character of the token.
    EXPECT_TRUE(LogHas(core::LogLevel::Info, R"("accessToken":"***************")"));
    // Goes through all the messages, not just the login's, so that a token logged in some other
    // place would show up too.
    for (const std::string& message : log->Messages())
        EXPECT_EQ(message.find("secret-token-42"), std::string::npos) << message;
}

TEST_F(WireTest, TopListRepliesAreReadLeniently) {
    // Queued although it equals the standing reply: queued answers go out first, so without it the
    // login would receive the top list below.
    capture.QueueReply(200, kLoginReply);
    // The numbers pass through a float and round halves to even: 2.5 gives 2, 3.5 gives 4 and
    // 16777217 gives 16777216. The second row lacks a name and private data, which read as empty
    // strings.
    capture.QueueReply(
        200, R"({"currentUser":{"id":"7","name":"Ann","score":2.5,"rank":3.5,"publicData":""},)"
             R"("top":[{"id":"1","name":"Bo","score":16777217,"rank":1,"publicData":"{}",)"
             R"("privateData":"x"},{"id":"2","score":10}]})");
    // A reply without "top" is still a result, with no rows.
    capture.QueueReply(200, R"({"currentUser":{"id":"7"}})");
    ASSERT_TRUE(LoginAndWait(manager));
    std::vector<TopScoreData> got;
    auto keep = [&](TopScoreData d) { got.push_back(std::move(d)); };
    ASSERT_TRUE(
        Await(manager->GetTopScore(TopScoreType::TopScore, TimeSpanType::All, 10, keep, nullptr)));
    ASSERT_TRUE(
        Await(manager->GetTopScore(TopScoreType::TopScore, TimeSpanType::All, 10, keep, nullptr)));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].userScore.score, 2);
    EXPECT_EQ(got[0].userScore.rank, 4);
    ASSERT_EQ(got[0].topScore.size(), 2u);
    EXPECT_EQ(got[0].topScore[0].score, 16777216);
    EXPECT_EQ(got[0].topScore[0].privateData, "x");
    EXPECT_EQ(got[0].topScore[1].name, "");
    EXPECT_EQ(got[0].topScore[1].privateData, "");
    EXPECT_TRUE(got[1].topScore.empty());
    EXPECT_TRUE(LogHas(core::LogLevel::Info, "Got Json For: TopScore All \n {"));
}

TEST_F(WireTest, RepliesThatAreNotJsonFailWithoutTouchingTheState) {
    ASSERT_TRUE(LoginAndWait(manager));
    // Taken as a copy, because a login may replace the record it is compared with.
    const auto before = *manager->DownloadedUserData;
    // Three ways to be unreadable: no JSON at all, JSON that is not an object, and a member of the
    // wrong type. Each has status 200, so the content alone decides the failure.
    for (const char* reply : {"<html>busy</html>", "[1,2]", R"({"leaderboard":"x"})"}) {
        capture.QueueReply(200, reply);
        // Starting at -1 separates a callback that ran with false (0) from one that did not run.
        int result = -1, loggedIn = 0;
        engine::Subscription counting = manager->OnLoggedIn.Subscribe([&] { ++loggedIn; });
        ASSERT_TRUE(Await(manager->Login([&](bool ok) { result = ok; })));
        counting.Reset();
        EXPECT_EQ(result, 0) << reply;
        EXPECT_EQ(loggedIn, 0) << reply;
        // The earlier login stays usable: a failed reply must not clear the token or the record.
        EXPECT_EQ(manager->Token, "secret-token-42");
        EXPECT_EQ(manager->DownloadedUserData->id, before.id);
    }
    // A missing "top" is accepted, but one that is not an array, or that holds something other
    // than objects, fails the whole request. Exactly one of the two callbacks runs.
    for (const char* reply : {"<html>busy</html>", "[1,2]", R"({"top":{}})", R"({"top":[1]})"}) {
        capture.QueueReply(200, reply);
        bool gotResult = false, failed = false;
        ASSERT_TRUE(Await(manager->GetTopScore(
            TopScoreType::TopScore, TimeSpanType::Today, 5, [&](TopScoreData) { gotResult = true; },
            [&] { failed = true; })));
        EXPECT_FALSE(gotResult) << reply;
        EXPECT_TRUE(failed) << reply;
    }
    EXPECT_TRUE(LogHas(core::LogLevel::Error,
                       "Failed To Parse Json, Cannot Get TopScore: TopScore=Today=>url:" +
                           capture.Url("/top?type=today&appName=tiletrio&mode=normal&limit=5") +
                           "; Exception: "));
    // An update also needs a readable reply; status 200 with other text counts as a failure.
    capture.QueueReply(200, "oops");
    int updated = -1;
    ASSERT_TRUE(Await(manager->PostScore(1, [&](bool ok) { updated = ok; })));
    EXPECT_EQ(updated, 0);
}

// Success and the event depend on a readable record, while LoggedIn depends on the token. Code
// that needs an authorised request has to ask LoggedIn and not rely on the callback.
TEST_F(WireTest, AReplyWithoutATokenStillReportsSuccessButStaysLoggedOut) {
    capture.QueueReply(200, R"({"leaderboard":{"userId":"9"}})");
    int loggedIn = 0;
    auto counting = manager->OnLoggedIn.Subscribe([&] { ++loggedIn; });
    EXPECT_TRUE(LoginAndWait(manager));
    EXPECT_EQ(loggedIn, 1);
    EXPECT_FALSE(manager->LoggedIn());
    EXPECT_EQ(manager->DownloadedUserData->id, "9");
}

TEST_F(WireTest, AStoppedTaskRunsNoCallbackAndItsRequestIsDropped) {
    bool called = false;
    engine::TaskHandle handle = manager->Login([&](bool) { called = true; });
    manager->StopFrameTask(handle);
    EXPECT_FALSE(handle.IsRunning());
    // The condition never holds, so Run keeps going up to its limit. That gives a late reply the
    // chance to reach the callback, which must stay silent.
    Run([] { return false; }, 100);
    EXPECT_FALSE(called);
}

// A token the server refuses (it expired) costs one more login and one more try, never more.
TEST_F(WireTest, ARefusedTokenLogsInOnceMoreAndSendsTheRequestOnceMore) {
    // Uses the standing reply and is request 0 in the list examined below.
    ASSERT_TRUE(LoginAndWait(manager));
    const char* refused = R"({"success":false,"error":"token expired"})";
    capture.QueueReply(401, refused);
    // Answers the login that the refusal triggers. The repeated update then finds the queue empty
    // and gets the standing reply, which is readable and so counts as success.
    capture.QueueReply(200, R"({"success":true,"accessToken":"fresh-token"})");
    int result = -1;
    ASSERT_TRUE(Await(manager->PostScore(7, [&](bool ok) { result = ok; })));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(manager->Token, "fresh-token");
    const auto requests = capture.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[1].Path(), "/update");
    EXPECT_EQ(requests[2].Path(), "/login");
    EXPECT_EQ(requests[3].Path(), "/update");
    EXPECT_EQ(requests[3].Header("Authorization"), "Bearer fresh-token");
    // The retry is signed again with the new token; resending the first request's headers would
    // carry the old digest.
    EXPECT_EQ(requests[3].Header("X-Sign"),
              platform::Md5Hex(R"({"score":7})" + platform::Md5Hex("fresh-token")));
    EXPECT_TRUE(
        LogHas(core::LogLevel::Warning, "Token Refused, Login Again: " + capture.Url("/update")));

    // Refused again after the new login: the failure is reported, nothing is tried a third time.
    capture.QueueReply(401, refused);
    // Three answers for one call: the list is refused, the login succeeds, and the second try is
    // refused as well.
    capture.QueueReply(200, kLoginReply);
    capture.QueueReply(401, refused);
    bool topFailed = false;
    ASSERT_TRUE(Await(manager->GetTopScore(TopScoreType::TopScore, TimeSpanType::All, 5, nullptr,
                                           [&] { topFailed = true; })));
    EXPECT_TRUE(topFailed);
    EXPECT_EQ(capture.CountPath("/top"), 2);
    // One login from the start, one for the refused update and one for the refused list.
    EXPECT_EQ(capture.CountPath("/login"), 3);

    // A refused login, or a request that went without a token, is not answered with a login.
    capture.QueueReply(401, refused);
    EXPECT_FALSE(LoginAndWait(manager));
    // With an empty token a refusal cannot mean an expired one, so the update is reported as
    // failed and no login is sent. The count of 4 below includes just the refused login above.
    manager->Token.clear();
    capture.QueueReply(401, refused);
    ASSERT_TRUE(Await(manager->PostScore(8, nullptr)));
    EXPECT_EQ(capture.CountPath("/login"), 4);
}

// Plays the expiry through the real server: the token lives one hour and the clock is moved two
// hours ahead, so the second post is refused, a login follows and the post is repeated within the
// same call.
TEST_F(LeaderboardTest, AfterTheServersTokenLifetimeTheNextPostLogsInAgainAndLands) {
    board.tokenLifetime = std::chrono::hours(1);
    StartServer();
    ASSERT_TRUE(LoginAndWait(manager));
    const std::string firstToken = manager->Token;
    ASSERT_TRUE(Await(manager->PostScore(10, nullptr)));
    // Two hours in milliseconds, 7,200,000.
    serverClockAhead += 2 * 3600 * 1000;
    int result = -1;
    ASSERT_TRUE(Await(manager->PostScore(20, [&](bool ok) { result = ok; })));
    EXPECT_EQ(result, 1);
    EXPECT_NE(manager->Token, firstToken);
    EXPECT_TRUE(LogHas(core::LogLevel::Warning, "Token Refused, Login Again"));
    // Logs in once more to read the score back from the server, since the callback alone does not
    // show what was stored.
    ASSERT_TRUE(LoginAndWait(manager));
    EXPECT_EQ(manager->DownloadedUserData->score, 20);
}

TEST_F(LeaderboardTest, AServerThatNeverAnswersTimesOut) {
    // Without a reply text the listener leaves requests unanswered, so they can end through the
    // timeout alone.
    CaptureServer silent(std::nullopt);
    PointAt(manager, silent);
    manager->timeOut = 1;
    int result = -1;
    bool failed = false;
    manager->Login([&](bool ok) { result = ok; });
    manager->Token = "t";  // the top list below then goes with a token, like a logged-in game
    manager->GetTopScore(TopScoreType::TopScore, TimeSpanType::All, 5, nullptr,
                         [&] { failed = true; });
    // Both requests wait side by side, and the limit of 4000 leaves room beyond the one second
    // timeout.
    ASSERT_TRUE(Run([&] { return result != -1 && failed; }, 4000));
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(LogHas(core::LogLevel::Error, "Failed Login!"));
    EXPECT_TRUE(
        LogHas(core::LogLevel::Error, "Cannot Post to: " + silent.Url("/login") + ";\nError:"));
    EXPECT_TRUE(LogHas(
        core::LogLevel::Error,
        "Error When Get: " + silent.Url("/top?type=all&appName=tiletrio&mode=normal&limit=5") +
            "\nError:"));
}

TEST_F(LeaderboardTest, ConnectionFailuresReachEveryOperationsFailureChannel) {
    // Nothing listens on this port, so the connection itself fails and no status code is ever
    // received.
    const std::string dead = "http://127.0.0.1:" + std::to_string(UnusedPort());
    manager->urlLogin = dead + "/login";
    manager->urlUpdateUser = dead + "/update";
    manager->urlGetTop = dead + "/top";
    int login = -1, score = -1;
    bool topFailed = false;
    manager->Login([&](bool ok) { login = ok; });
    manager->PostScore(5, [&](bool ok) { score = ok; });
    manager->GetTopScore(TopScoreType::TopScore, TimeSpanType::Week, 5, nullptr,
                         [&] { topFailed = true; });
    ASSERT_TRUE(Run([&] { return login != -1 && score != -1 && topFailed; }));
    EXPECT_EQ(login, 0);
    EXPECT_EQ(score, 0);
    EXPECT_TRUE(
        LogHas(core::LogLevel::Error, "Cannot Get TopScore: TopScore=Week=>url:" + dead +
                                          "/top?type=week&appName=tiletrio&mode=normal&limit=5"));
    // One entry, from the explicit login. The failed score post and top list must not start logins
    // of their own, as a lost connection is not a refused token.
    EXPECT_EQ(log->Count("Failed Login!"), 1);
}

// --- against the reference server ---

TEST_F(LeaderboardTest, LogsInAndEveryUpdateReachesTheServersRecord) {
    StartServer();
    ASSERT_TRUE(LoginAndWait(manager));
    EXPECT_TRUE(manager->LoggedIn());
    // Copied as a string, because the second login replaces the record.
    const std::string id = manager->DownloadedUserData->id;
    EXPECT_FALSE(id.empty());

    int ok = 0;
    // Adds 1 for true and 0 for false, so a total of 4 means that all four updates ran their
    // callback with success.
    auto count = [&](bool r) { ok += r; };
    manager->CurrentPublicData.SetAvatar(4);
    Await(manager->PostScore(321, count));
    // The name contains a letter outside ASCII, so this succeeds just when the server narrows the
    // text before checking the signature as the client does.
    Await(manager->ChangeName("Zo\xc3\xab", count));
    Await(manager->ChangePrivateData("{\"coins\":3}", count));
    Await(manager->PostPublicData(count));
    EXPECT_EQ(ok, 4);

    // A second login (this time with the old token) reads everything back.
    ASSERT_TRUE(LoginAndWait(manager));
    const auto& user = *manager->DownloadedUserData;
    EXPECT_EQ(user.id, id);
    EXPECT_EQ(user.score, 321);
    EXPECT_EQ(user.name, "Zo\xc3\xab");
    EXPECT_EQ(user.privateData, "{\"coins\":3}");
    // Reads the avatar back through the nested JSON text, which proves that both layers of
    // escaping survive the round trip.
    EXPECT_EQ(Packs::PublicData::FromJson(user.publicData).AvatarId(), 4);
}

TEST_F(LeaderboardTest, EveryTopListOfTheServerIsRead) {
    StartServer();
    std::vector<Packs::LeaderboardManager*> players{manager, MakeManager("device-2"),
                                                    MakeManager("device-3")};
    // Gives the players 100, 200 and 300 points in order, which makes `manager` the last of three.
    for (std::size_t i = 0; i < players.size(); ++i) {
        PointAtServer(players[i]);
        ASSERT_TRUE(LoginAndWait(players[i]));
        ASSERT_TRUE(Await(players[i]->PostScore(100 * static_cast<int>(i + 1), nullptr)));
    }
    // The scores were all posted just now, so each time span holds the same three rows. With a
    // limit of 10 the player-centred list also covers everyone, and one set of expectations fits
    // all six combinations.
    for (TimeSpanType span : {TimeSpanType::Today, TimeSpanType::Week, TimeSpanType::All}) {
        for (TopScoreType type : {TopScoreType::TopScore, TopScoreType::PlayerCentered}) {
            std::optional<TopScoreData> got;
            ASSERT_TRUE(Await(manager->GetTopScore(
                type, span, 10, [&](TopScoreData d) { got = d; }, nullptr)));
            // Checked before use: on failure no result callback runs, and the optional stays
            // empty.
            ASSERT_TRUE(got) << EnumName(span) << " " << EnumName(type);
            EXPECT_EQ(got->userScore.score, 100);
            EXPECT_EQ(got->userScore.rank, 3);
            EXPECT_EQ(got->userScore.id, manager->DownloadedUserData->id);
            ASSERT_EQ(got->topScore.size(), 3u);
            EXPECT_EQ(got->topScore[0].score, 300);
            EXPECT_EQ(got->topScore[0].rank, 1);
            EXPECT_EQ(got->topScore[2].rank, 3);
        }
    }
}

// An update needs both a valid token and a signature made with it. Lacking the token gives 401,
// and a signature that does not match gives 403 even with a valid token.
TEST_F(LeaderboardTest, TheServerRefusesUnsignedOrForgedUpdates) {
    StartServer();
    int result = -1;
    // Without a login there is no token: the server turns the update away.
    ASSERT_TRUE(Await(manager->PostScore(10, [&](bool ok) { result = ok; })));
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(LogHas(core::LogLevel::Error,
                       "Cannot Post to: " + ServerUrl("/update") + ";\nError:HTTP/1.1 401"));

    ASSERT_TRUE(LoginAndWait(manager));
    ASSERT_TRUE(Await(manager->PostScore(10, nullptr)));
    // A separate client builds the request by hand, because the manager would add the correct
    // signature.
    platform::HttpClient client;
    platform::HttpRequest forged;
    forged.method = platform::HttpMethod::Post;
    forged.url = ServerUrl("/update");
    forged.body = R"({"score":999999})";
    forged.headers = {{"Content-Type", "application/json"},
                      {"Authorization", "Bearer " + manager->Token},
                      {"X-Sign", MD5Util::Encrypt(forged.body)}};  // signed without the token
    auto op = client.Send(forged);
    ASSERT_TRUE(client.Wait(*op, std::chrono::seconds(5)));
    EXPECT_EQ(op->StatusCode(), 403);
    // Reads the record back: the score is still 10, so the refused 999999 was not stored.
    ASSERT_TRUE(LoginAndWait(manager));
    EXPECT_EQ(manager->DownloadedUserData->score, 10);
}

}  // namespace
}  // namespace leaderboard_test
