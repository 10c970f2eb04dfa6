/*
 * Runs a real ScoreServer for each test and talks to it over HTTP as a game client would. SetUp()
 * builds config_ around a new temporary folder and starts the server; TearDown() stops it and
 * deletes the folder. The request helpers end in post() or get(), which turn the HTTP result into
 * a Reply, so tests look at plain status, text and JSON. Time comes from now_, which the server
 * reads through config_.clock.
 */
#include "ServerFixture.h"

#include <filesystem>

#include "score_server/Digest.h"

namespace score_server::testing_support {

void ServerFixture::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tt_server_XXXXXX").string();
    // mkdtemp() replaces the X's inside the buffer itself, so `pattern` holds the real folder name
    // only after this call and dir_ must be set afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    config_.dbPath = dir_ + "/scores.db";
    config_.apps = {"tiletrio", "other", "tile trio/2"};
    config_.countryName = "Testland";
    config_.countryCode = "TL";
    // The lambda reads now_ at each call, so setTime() and advance() act on a running server. now_
    // is atomic because the server may call the clock from its own threads.
    config_.clock = [this] { return now_.load(); };
    startServer();
}

void ServerFixture::TearDown() {
    // The server must go before its folder, or the database would be deleted while still open.
    server_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

void ServerFixture::startServer() {
    // Builds from config_ each time, so after stopServer() this reopens the same dbPath and keeps
    // the clock.
    server_ = std::make_unique<ScoreServer>(config_);
    std::string error;
    ASSERT_TRUE(server_->start(error)) << error;
}

httplib::Client ServerFixture::client() const {
    httplib::Client cli("127.0.0.1", server_->port());
    cli.set_connection_timeout(2);
    cli.set_read_timeout(5);
    cli.set_write_timeout(5);
    // Queries are written encoded the way the game encodes them; send them untouched.
    cli.set_url_encode(false);
    return cli;
}

std::string ServerFixture::sign(const std::string& body, const std::string& token) {
    return md5Hex(body + md5Hex(token));
}

namespace {
Reply toReply(const httplib::Result& result) {
    Reply reply;
    if (result) {
        reply.status = result->status;
        reply.body = result->body;
        // The last argument turns parse exceptions off, so a body that is not JSON does not end
        // the test here.
        reply.json = nlohmann::json::parse(reply.body, nullptr, false);
    }
    return reply;
}
}  // namespace

Reply ServerFixture::post(const std::string& path, const std::string& body,
                          const std::string& token, std::optional<std::string> signature) {
    httplib::Headers headers;
    if (!token.empty()) {
        headers.emplace("Authorization", "Bearer " + token);
    }
    if (signature) {
        headers.emplace("X-Sign", *signature);
    }
    headers.emplace("User-Agent", "Tile Trio(1.0)/Test/Bench(Linux)");
    return toReply(client().Post(path.c_str(), headers, body, "application/json"));
}

Reply ServerFixture::get(const std::string& pathAndQuery, const std::string& token) {
    httplib::Headers headers;
    if (!token.empty()) {
        headers.emplace("Authorization", "Bearer " + token);
    }
    return toReply(client().Get(pathAndQuery.c_str(), headers));
}

Reply ServerFixture::login(const std::string& device, const std::string& app) {
    const std::string body = nlohmann::ordered_json{{"appName", app}, {"deviceId", device}}.dump();
    return post("/login", body, "");
}

Reply ServerFixture::top(const Player& player, const std::string& type, const std::string& mode,
                         int limit, const std::string& app) {
    // Values go into the query as given, so a caller must pass `app` already encoded.
    return get("/top?type=" + type + "&appName=" + app + "&mode=" + mode +
                   "&limit=" + std::to_string(limit),
               player.token);
}

Player ServerFixture::loginPlayer(const std::string& device, const std::string& app) {
    const Reply reply = login(device, app);
    EXPECT_EQ(reply.status, 200) << reply.body;
    // ASSERT macros need a void function, so a failed login is recorded above and an empty Player
    // is returned.
    if (reply.status != 200) {
        return {};
    }
    return {reply.json.value("accessToken", ""), reply.json["leaderboard"].value("userId", "")};
}

void ServerFixture::setScore(const Player& player, int64_t score) {
    const Reply reply = update(player, "{\"score\":" + std::to_string(score) + "}");
    EXPECT_EQ(reply.status, 200) << reply.body;
}

void ServerFixture::setName(const Player& player, const std::string& name) {
    const Reply reply = update(player, nlohmann::json{{"name", name}}.dump());
    EXPECT_EQ(reply.status, 200) << reply.body;
}

}  // namespace score_server::testing_support
