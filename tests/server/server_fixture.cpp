/*
 * Runs a real server on loopback for each test and talks to it over HTTP. SetUp fills config_ and
 * board_ and starts the server from them; a test that changes either calls StartServer again to
 * run with the new values. Login, Top and the score and name helpers build requests that pass
 * through Post or Get, which use a new client each time and turn the answer into a Reply. The
 * clock and log callbacks point back into the fixture, so no server may outlive it.
 */
#include "server_fixture.h"

#include <filesystem>

#include "server/core/digest.h"
#include "server/leaderboard/leaderboard_module.h"
#include "test_redis.h"

namespace server::testing_support {

void ServerFixture::SetUp() {
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and pattern holds the real
    // folder name only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "tt_server_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    config_.dbPath = dir_ + "/scores.db";
    // now_ is atomic, so the clock can be read on another thread while a test moves it.
    config_.clock = [this] { return now_.load(); };
    config_.log = [this](const std::string& line) {
        std::lock_guard lock(logMutex_);
        log_.push_back(line);
    };
    board_.apps = {"tiletrio", "other", "tile trio/2"};
    board_.countryName = "Testland";
    board_.countryCode = "TL";
    board_.loginsPerMinute = 0;
    board_.accountsPerMinute = 0;
    board_.levelBonus = leaderboard::ScoreApi::kMaxScore;
    if (StoreUnderTest() == "redis") {
        TestRedis& redis = TestRedis::Shared();
        // A failed assertion returns from SetUp here, before any server is started.
        ASSERT_TRUE(redis.Running()) << redis.Problem();
        ASSERT_TRUE(redis.Command({"FLUSHALL"}).Ok());
        board_.store = redis.Url();
    }
    StartServer();
}

void ServerFixture::TearDown() {
    // The server goes before the folder that holds its database.
    server_.reset();
    std::error_code ignored;
    // The overload with an error code does not throw for files it cannot remove.
    std::filesystem::remove_all(dir_, ignored);
}

void ServerFixture::StartServer() {
    // Assignment alone would destroy the old server only after the new one was built, leaving two
    // over the same database path for a while.
    server_.reset();
    server_ = std::make_unique<Server>(config_);
    server_->AddModule(std::make_unique<leaderboard::LeaderboardModule>(board_));
    std::string error;
    ASSERT_TRUE(server_->Start(error)) << error;
}

std::unique_ptr<Server> ServerFixture::AnotherServer(const std::string& name) {
    ServerConfig config = config_;
    config.dbPath = dir_ + "/" + name + ".db";
    // The key has to be named because dbPath now differs. With keyFile empty and name "b", the
    // database is dir_/b.db but the key stays dir_/scores.db.key.
    config.keyFile = config_.keyFile.empty() ? config_.dbPath + ".key" : config_.keyFile;
    auto other = std::make_unique<Server>(config);
    other->AddModule(std::make_unique<leaderboard::LeaderboardModule>(board_));
    std::string error;
    // ASSERT needs a void function, so a failed start is recorded and the server returned all the
    // same.
    EXPECT_TRUE(other->Start(error)) << error;
    return other;
}

void ServerFixture::ForgetEverything() {
    StopServer();
    std::filesystem::remove_all(dir_);
    // The folder is made again for a later StartServer, which the caller must call itself. Servers
    // from AnotherServer are not stopped here.
    std::filesystem::create_directories(dir_);
    if (StoreUnderTest() == "redis") {
        EXPECT_TRUE(TestRedis::Shared().Command({"FLUSHALL"}).Ok());
    }
}

std::vector<std::string> ServerFixture::LogLines() const {
    std::lock_guard lock(logMutex_);
    return log_;
}

httplib::Client ServerFixture::NewClient() const {
    // The target set by SendTo wins. Without one, the fixture's own server must exist, so not
    // after StopServer.
    httplib::Client cli("127.0.0.1", (target_ != nullptr ? target_ : server_.get())->Port());
    cli.set_connection_timeout(2);
    cli.set_read_timeout(5);
    cli.set_write_timeout(5);
    // Queries are written encoded the way the game encodes them; send them untouched.
    cli.set_url_encode(false);
    return cli;
}

std::string ServerFixture::Sign(const std::string& body, const std::string& token) {
    return Md5Hex(body + Md5Hex(token));
}

namespace {
// Without an answer json stays null; with a body that is not JSON it is discarded, since parsing
// runs with exceptions off.
Reply ToReply(const httplib::Result& result) {
    Reply reply;
    if (result) {
        reply.status = result->status;
        reply.body = result->body;
        reply.json = nlohmann::json::parse(reply.body, nullptr, false);
    }
    return reply;
}
}  // namespace

Reply ServerFixture::Post(const std::string& path, const std::string& body,
                          const std::string& token, std::optional<std::string> signature) {
    httplib::Headers headers;
    if (!token.empty()) {
        headers.emplace("Authorization", "Bearer " + token);
    }
    // An empty string still sends the header, with no value; only an empty optional omits it.
    if (signature) {
        headers.emplace("X-Sign", *signature);
    }
    headers.emplace("User-Agent", "Tile Trio(1.0)/Test/Bench(Linux)");
    return ToReply(NewClient().Post(path.c_str(), headers, body, "application/json"));
}

Reply ServerFixture::Get(const std::string& pathAndQuery, const std::string& token) {
    httplib::Headers headers;
    if (!token.empty()) {
        headers.emplace("Authorization", "Bearer " + token);
    }
    return ToReply(NewClient().Get(pathAndQuery.c_str(), headers));
}

Reply ServerFixture::Login(const std::string& device, const std::string& app) {
    const std::string body = nlohmann::ordered_json{{"appName", app}, {"deviceId", device}}.dump();
    // The empty token means no Authorization header, but the body is still signed, over the digest
    // of the empty token.
    return Post("/login", body, "");
}

Reply ServerFixture::Top(const Player& player, const std::string& type, const std::string& mode,
                         int limit, const std::string& app) {
    // The values go in as they are and the client does not encode them, so the caller must encode
    // an app name with a space in it.
    return Get("/top?type=" + type + "&appName=" + app + "&mode=" + mode +
                   "&limit=" + std::to_string(limit),
               player.token);
}

Player ServerFixture::LoginPlayer(const std::string& device, const std::string& app) {
    const Reply reply = Login(device, app);
    EXPECT_EQ(reply.status, 200) << reply.body;
    if (reply.status != 200) {
        // The empty Player has no token, so later requests made with it carry no Authorization
        // header.
        return {};
    }
    return {reply.json.value("accessToken", ""), reply.json["leaderboard"].value("userId", "")};
}

void ServerFixture::SetScore(const Player& player, int64_t score) {
    const Reply reply = Update(player, "{\"score\":" + std::to_string(score) + "}");
    EXPECT_EQ(reply.status, 200) << reply.body;
}

void ServerFixture::SetName(const Player& player, const std::string& name) {
    // Dumping through JSON escapes quotes and backslashes in the name.
    const Reply reply = Update(player, nlohmann::json{{"name", name}}.dump());
    EXPECT_EQ(reply.status, 200) << reply.body;
}

}  // namespace server::testing_support
