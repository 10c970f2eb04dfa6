// What only a shared Redis store promises: servers over one Redis answer alike and share the
// allowances, a Redis killed and started again keeps every acknowledged score, the server's
// key ties the records, and today's and this week's tables go after their period.
#include "server/core/redis.h"
#include "server/leaderboard/leaderboard_module.h"
#include "server_fixture.h"
#include "test_redis.h"

namespace server::testing_support {
namespace {

class RedisStoreTest : public ServerFixture {
  protected:
    void SetUp() override {
        ServerFixture::SetUp();
        redis_ = std::make_unique<TestRedis>(TestRedis::Durability::EveryWrite);
        ASSERT_TRUE(redis_->Running()) << redis_->Problem();
        board_.store = redis_->Url();
        StartServer();
    }
    void TearDown() override {
        ServerFixture::TearDown();
        redis_.reset();
    }

    std::string StoreFailure(const std::string& store) {
        leaderboard::LeaderboardConfig board = board_;
        board.store = store;
        ServerConfig config = config_;
        config.dbPath = dir_ + "/refused.db";
        config.keyFile = dir_ + "/refused.key";
        Server other(config);
        other.AddModule(std::make_unique<leaderboard::LeaderboardModule>(board));
        std::string error;
        EXPECT_FALSE(other.Start(error)) << store;
        return error;
    }

    std::unique_ptr<TestRedis> redis_;
};

TEST_F(RedisStoreTest, TwoServersOverOneRedisAnswerAlikeAndShareTheAllowances) {
    board_.loginsPerMinute = 4;
    StartServer();
    const auto second = AnotherServer("second");
    ASSERT_TRUE(second);

    const Player ann = LoginPlayer("device-ann");
    SendTo(second.get());
    // A token of one server works on the other, and the ids do not collide.
    SetName(ann, "Ann");
    SetScore(ann, 40);
    const Player bob = LoginPlayer("device-bob");
    EXPECT_NE(bob.id, ann.id);
    SetName(bob, "Bob");
    SetScore(bob, 50);

    const Reply fromSecond = Top(ann, "all", "normal", 10);
    SendTo(nullptr);
    const Reply fromFirst = Top(ann, "all", "normal", 10);
    ASSERT_EQ(fromFirst.status, 200) << fromFirst.body;
    EXPECT_EQ(fromFirst.body, fromSecond.body);
    EXPECT_EQ(fromFirst.json["currentUser"].value("rank", 0), 2);
    EXPECT_EQ(fromFirst.json["top"][0].value("name", ""), "Bob");

    // Four logins a minute from this address, wherever they land.
    EXPECT_EQ(Login("device-ann").status, 200);
    SendTo(second.get());
    EXPECT_EQ(Login("device-bob").status, 200);
    EXPECT_EQ(Login("device-bob").status, 429);
    SendTo(nullptr);
    EXPECT_EQ(Login("device-ann").status, 429);
}

TEST_F(RedisStoreTest, AKilledRedisLosesNoAcknowledgedScore) {
    const Player player = LoginPlayer("device-1");
    const Player other = LoginPlayer("device-2");
    for (int score = 1; score <= 20; ++score) {
        SetScore(player, score);
    }
    SetScore(other, 7);
    redis_->Kill();

    // Without its store the server says so; it does not send the game to log in again.
    const Reply refused = Update(player, R"({"score":25})");
    EXPECT_EQ(refused.status, 500);
    EXPECT_EQ(refused.json.value("error", ""), "storage error");
    EXPECT_EQ(Top(player, "all", "normal", 5).status, 500);
    EXPECT_EQ(Login("device-3").status, 500);

    ASSERT_TRUE(redis_->Restart()) << redis_->Problem();
    const Reply after = Top(player, "all", "normal", 5);
    ASSERT_EQ(after.status, 200) << after.body;
    EXPECT_EQ(after.json["currentUser"].value("score", 0), 20);
    EXPECT_EQ(after.json["currentUser"].value("rank", 0), 1);
    ASSERT_EQ(after.json["top"].size(), 2u);
    EXPECT_EQ(after.json["top"][1].value("score", 0), 7);
    EXPECT_EQ(Update(player, R"({"score":25})").status, 200);
    EXPECT_EQ(LoginPlayer("device-1").id, player.id);
}

TEST_F(RedisStoreTest, AnotherKeyUnusableAddressesAndUnreachableRedisStopTheStart) {
    LoginPlayer("device-1");
    EXPECT_NE(StoreFailure(redis_->Url()).find("key"), std::string::npos);
    for (const char* bad : {"mysql://127.0.0.1:1", "redis://", "redis://:6379", "sqlite3"}) {
        EXPECT_NE(StoreFailure(bad).find("--store must be"), std::string::npos) << bad;
    }
    EXPECT_NE(StoreFailure("redis://127.0.0.1:1").find("cannot reach"), std::string::npos);
}

TEST_F(RedisStoreTest, TodayAndThisWeekExpireAfterTheirPeriodWhilePlayersStay) {
    board_.tokenLifetime = std::chrono::hours(1);
    StartServer();
    const Player player = LoginPlayer("device-1");
    SetScore(player, 10);
    // Monday 10:00: the day ends in 14 hours and the week in 6 days 14 hours, each kept one
    // hour longer; the token lives its hour and is told apart as expired for a day more.
    struct Case {
        std::string key;
        int64_t ttl;  // -1: never expires
    };
    const Case cases[] = {
        {"leaderboard:ranks:tiletrio:day:2024-05-13", 15 * kHour},
        {"leaderboard:ranks:tiletrio:week:2024-05-13", 6 * kDay + 15 * kHour},
        {"leaderboard:ranks:tiletrio:all", -1},
        {"leaderboard:player:" + player.id, -1},
        {"leaderboard:devices:tiletrio", -1},
        {"leaderboard:player:" + player.id + ":tokens", kDay + kHour},
    };
    for (const Case& c : cases) {
        const auto ttl = redis_->Command({"PTTL", c.key}).Integer().value_or(-2);
        if (c.ttl < 0) {
            EXPECT_EQ(ttl, -1) << c.key;
        } else {
            EXPECT_GT(ttl, c.ttl - 60'000) << c.key;
            EXPECT_LE(ttl, c.ttl) << c.key;
        }
    }
}

TEST(RedisAddressTest, ReadsHostPortAndDatabase) {
    struct Case {
        const char* url;
        bool ok;
        const char* host;
        int port;
        int db;
    };
    const Case cases[] = {
        {"redis://127.0.0.1:6380", true, "127.0.0.1", 6380, 0},
        {"redis://cache.internal:6379/3", true, "cache.internal", 6379, 3},
        {"redis://localhost", true, "localhost", 6379, 0},
        {"redis://[::1]:7000/1", true, "::1", 7000, 1},
        {"redis://host:0", false, "", 0, 0},
        {"redis://host:65536", false, "", 0, 0},
        {"redis://host:6379/", false, "", 0, 0},
        {"redis://host:6379/x", false, "", 0, 0},
        {"redis://user:secret@host:6379", false, "", 0, 0},
        {"redis://::1:7000", false, "", 0, 0},
        {"http://host:6379", false, "", 0, 0},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto address = RedisAddress::Parse(c.url, error);
        ASSERT_EQ(address.has_value(), c.ok) << c.url;
        if (address) {
            EXPECT_EQ(address->host, c.host) << c.url;
            EXPECT_EQ(address->port, c.port) << c.url;
            EXPECT_EQ(address->db, c.db) << c.url;
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

}  // namespace
}  // namespace server::testing_support
