/*
 * Talks to the score server over HTTP: Post and Get wrap a request builder, Send starts the
 * transfer, and the IeRequest coroutine waits for it, logs in again on a refused token and then
 * reports success or failure. A login fills Token and DownloadedUserData, and requests built
 * afterwards carry that Token. Changes to the player go through ChangeData, which reads back a
 * success flag; top lists go through GetTopScore and OnTopScoreReply. Log in before the other
 * calls, as WhenLoggedIn does, because a request built without a token is not repeated after a
 * 401.
 */
#include "leaderboard/leaderboard_manager.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/json_read.h"
#include "core/log.h"
#include "engine/entity.h"
#include "leaderboard/form_encoding.h"
#include "leaderboard/md5_util.h"
#include "platform/app_info.h"
#include "platform/device_info.h"
#include "platform/http_client.h"
#include "platform/preference_store.h"

namespace Packs {

namespace {

std::string Dump(const LeaderboardManager::Json& json) {
    // Names typed by the player may hold broken UTF-8; replace it rather than fail the post.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Gives the value of the "type" member in the top-list query. The return after the switch covers a
// value outside the enum.
const char* TimeSpanQueryName(TimeSpanType type) {
    switch (type) {
        case TimeSpanType::Today:
            return "today";
        case TimeSpanType::Week:
            return "week";
        case TimeSpanType::All:
            return "all";
    }
    return "all";
}

// Both data members stay plain text here; ItemView::Setup parses publicData when it fills a row.
ScoreRecordData JsonToScoreRecord(const core::json_read::OrderedJson& json) {
    ScoreRecordData record;
    record.id = core::json_read::Text(json, "id");
    record.name = core::json_read::Text(json, "name");
    record.score = core::json_read::IntThroughFloat(json, "score");
    record.rank = core::json_read::IntThroughFloat(json, "rank");
    record.publicData = core::json_read::Text(json, "publicData");
    record.privateData = core::json_read::Text(json, "privateData");
    return record;
}

// An absent member is fine; a member of another kind means the reply is not what we read.
bool MemberIsObjectOrAbsent(const core::json_read::OrderedJson& json, const char* key) {
    // On anything but an object, find gives end() and this would answer true, so callers test
    // is_object() on the reply first.
    auto it = json.find(key);
    return it == json.end() || it->is_object();
}

}  // namespace

Packs::LeaderboardManagerHelper* LeaderboardManager::LeaderboardManagerHelper() {
    return engine::HiddenTaskHost::Obtain(world(), _helper, "LeaderboardManagerHelper");
}

void LeaderboardManager::StopFrameTask(engine::TaskHandle handle) {
    engine::HiddenTaskHost::Stop(_helper, handle);
}

std::string LeaderboardManager::DeviceId() const {
    if (!deviceId.empty())
        return deviceId;
    return platform::DeviceInfo(platform::PreferenceStore::Shared()).DeviceUniqueIdentifier();
}

// The shape is product(version)/platform/model(system).
std::string LeaderboardManager::UserAgent() {
    return fmt::format("{}({})/{}/{}({})", platform::ProductName(), platform::AppVersion(),
                       platform::DeviceInfo::PlatformName(), platform::DeviceInfo::DeviceModel(),
                       platform::DeviceInfo::OperatingSystem());
}

// Runs the token through MD5Util::Encrypt, appends the result to the data and runs the whole
// through it again. The sign depends on body and token together, so a request repeated after a new
// login needs a new sign.
std::string LeaderboardManager::GetEncryptSign(const std::string& data) const {
    return MD5Util::Encrypt(data + MD5Util::Encrypt(Token));
}

// Works on its own copy and overwrites the value in place, one asterisk per character, so the text
// keeps its length: {"accessToken":"abc"} becomes {"accessToken":"***"}. Blanks around the colon
// are accepted. A string cut off before its closing quote is masked to the end of the text.
std::string LeaderboardManager::MaskAccessToken(std::string text) {
    static constexpr std::string_view kKey = "\"accessToken\"";
    auto skipSpace = [&](std::size_t i) {
        while (i < text.size() &&
               (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
            ++i;
        return i;
    };
    for (std::size_t at = text.find(kKey); at != std::string::npos; at = text.find(kKey, at)) {
        std::size_t i = skipSpace(at + kKey.size());
        // Moving past the key before the checks keeps each continue from finding the same key
        // again and looping forever.
        at += kKey.size();
        if (i >= text.size() || text[i] != ':')
            continue;
        i = skipSpace(i + 1);
        if (i >= text.size() || text[i] != '"')
            continue;
        for (++i; i < text.size() && text[i] != '"'; ++i) {
            // A backslash and the character after it are masked as a pair; otherwise an escaped
            // quote would end the loop early and leave the rest of the value readable.
            if (text[i] == '\\' && i + 1 < text.size())
                text[i++] = '*';
            text[i] = '*';
        }
        at = i;
    }
    return text;
}

// Builds and starts the request right away, then leaves the waiting to a frame task. The builder
// travels along with the task so that IeRequest can build the request a second time with a newer
// token.
engine::TaskHandle LeaderboardManager::Send(RequestBuilder build, TextCallback result,
                                            FailedCallback onFailed, bool loginAgain) {
    if (!http)
        http = world().CreateAsset<net::HttpService>("HttpService");
    platform::HttpRequest request = build();
    const bool isPost = request.method == platform::HttpMethod::Post;
    // Copied now because the request is moved into the client below, while IeRequest still needs
    // the address for its log lines.
    std::string url = request.url;
    // Only a request that carried a token can have had it refused.
    loginAgain =
        loginAgain && std::any_of(request.headers.begin(), request.headers.end(),
                                  [](const auto& h) { return h.first == "Authorization"; });
    auto operation = http->Client().Send(std::move(request));
    return LeaderboardManagerHelper()->StartTask(
        IeRequest(std::move(operation), std::move(build), isPost, std::move(url), std::move(result),
                  std::move(onFailed), loginAgain));
}

// Waits for the transfer, repeats it at most once after a refused token, then runs either result
// or onFailed if set. The parameters are taken by value because the coroutine goes on after Send
// has returned, when references to Send's locals would dangle.
engine::Task LeaderboardManager::IeRequest(std::shared_ptr<platform::HttpOperation> operation,
                                           RequestBuilder build, bool isPost, std::string url,
                                           TextCallback result, FailedCallback onFailed,
                                           bool loginAgain) {
    // Held by this frame: stopping the task releases the request and cancels the transfer.
    co_await net::HttpDone{operation.get()};

    // This is an if and not a loop: a second 401 falls through to the failure branch, so a server
    // that keeps refusing cannot cause endless logins.
    if (loginAgain && operation->StatusCode() == 401) {
        core::Log::Warning("Token Refused, Login Again: {0}", url);
        // Shared: the login may outlive this task if this one is stopped.
        auto loggedIn = std::make_shared<bool>(false);
        engine::TaskHandle login = Login([loggedIn](bool ok) { *loggedIn = ok; });
        co_await login;
        // When the login fails, operation still holds the first 401 reply, and that is what gets
        // logged and reported below. On success, build() reads the Token that OnLoginReply has
        // just stored.
        if (*loggedIn && http) {
            operation = http->Client().Send(build());
            co_await net::HttpDone{operation.get()};
        }
    }

    if (operation->Succeeded()) {
        // The text is copied out and the operation released before the callback runs, so the
        // finished request is no longer held while the callback starts others.
        const std::string text = operation->ResponseText();
        operation.reset();
        if (result)
            result(text);
        co_return;
    }
    // A failed login's body could still carry a token; never let one reach the log.
    const std::string body = MaskAccessToken(operation->ResponseText());
    if (isPost) {
        core::Log::Error("Cannot Post to: {0};\nError:{1};\n Body: {2}", url, operation->Error(),
                         body);
    } else {
        core::Log::Error("Error When Get: {0}\nError:{1}\nBody:{2}", url, operation->Error(), body);
    }
    operation.reset();
    if (onFailed)
        onFailed();
}

// The sign covers exactly the text in body, so body must not be changed or serialised again after
// this point. Without a token the Authorization header is left out, which is how Send recognises a
// request that cannot have had its token refused.
platform::HttpRequest LeaderboardManager::PostRequest(const std::string& url,
                                                      const std::string& body) const {
    platform::HttpRequest request;
    request.method = platform::HttpMethod::Post;
    request.url = url;
    request.body = body;
    request.timeout = std::chrono::seconds(timeOut);
    request.headers.emplace_back("Content-Type", "application/json");
    if (!Token.empty())
        request.headers.emplace_back("Authorization", "Bearer " + Token);
    request.headers.emplace_back("X-Sign", GetEncryptSign(body));
    request.headers.emplace_back("User-Agent", UserAgent());
    return request;
}

// Top lists use this form; unlike a post it carries no X-Sign and no User-Agent header of its own.
platform::HttpRequest LeaderboardManager::GetRequest(const std::string& url) const {
    platform::HttpRequest request;
    request.method = platform::HttpMethod::Get;
    request.url = url;
    request.timeout = std::chrono::seconds(timeOut);
    if (!Token.empty())
        request.headers.emplace_back("Authorization", "Bearer " + Token);
    return request;
}

engine::TaskHandle LeaderboardManager::Post(const std::string& url, const std::string& body,
                                            TextCallback result, FailedCallback onFailed,
                                            bool loginAgain) {
    // The lambda copies url and body, since it may run again after Post has returned. The token is
    // not copied: PostRequest reads it from the manager on each run.
    return Send([this, url, body] { return PostRequest(url, body); }, std::move(result),
                std::move(onFailed), loginAgain);
}

engine::TaskHandle LeaderboardManager::Get(const std::string& url, TextCallback result,
                                           FailedCallback onFailed) {
    return Send([this, url] { return GetRequest(url); }, std::move(result), std::move(onFailed),
                true);
}

// Sends the app name and device id, and leaves it to OnLoginReply to store the outcome. A reply
// that arrives but cannot be read also ends in result(false).
engine::TaskHandle LeaderboardManager::Login(ResultCallback result) {
    Json body;
    body["appName"] = appName;
    body["deviceId"] = DeviceId();
    TextCallback onReply = [this, result](std::string text) { OnLoginReply(text, result); };
    FailedCallback onFailed = [result] {
        if (result)
            result(false);
        core::Log::Error("Failed Login!");
    };
    // The false matters when an old Token is still set: the login post then carries it, and a 401
    // would otherwise start another login from inside this one.
    return Post(urlLogin, Dump(body), std::move(onReply), std::move(onFailed), false);
}

// Takes the player's record and the token from a login reply. If the reply is not an object, or
// its "leaderboard" is of another kind, it returns early and the earlier Token and
// DownloadedUserData stay as they were.
void LeaderboardManager::OnLoginReply(const std::string& text, const ResultCallback& result) {
    core::Log::Info("Got Json: {0}", MaskAccessToken(text));
    core::json_read::OrderedJson reply;
    std::string error;
    if (!core::json_read::Parse(text, reply, error) || !reply.is_object() ||
        !MemberIsObjectOrAbsent(reply, "leaderboard")) {
        if (result)
            result(false);
        return;
    }
    // Stands in for an absent "leaderboard", so the reads below work on an object either way and
    // the login still counts. It is static because user only refers to it.
    static const core::json_read::OrderedJson kNone = core::json_read::OrderedJson::object();
    auto board = reply.find("leaderboard");
    const core::json_read::OrderedJson& user = board == reply.end() ? kNone : *board;
    ScoreRecordData record;
    record.id = core::json_read::Text(user, "userId");
    record.score = core::json_read::IntThroughFloat(user, "score");
    record.name = core::json_read::Text(user, "displayName");
    record.rank = 0;
    record.privateData = core::json_read::Text(user, "privateData");
    record.publicData = core::json_read::Text(user, "publicData");
    // Token and record are stored before result and OnLoggedIn run, because those callbacks may
    // send requests at once. WhenLoggedIn does so: its `then` runs inside result and needs the new
    // token.
    Token = core::json_read::Text(reply, "accessToken");
    DownloadedUserData = std::move(record);
    if (result)
        result(true);
    OnLoggedIn.Raise();
}

// Shared path of the player updates: it sends only the members given, so a new name leaves the
// score out of the body. Success needs both a completed request and a reply that confirms it.
engine::TaskHandle LeaderboardManager::ChangeData(std::vector<std::pair<std::string, Json>> members,
                                                  ResultCallback result) {
    Json body = Json::object();
    for (auto& [key, value] : members)
        body[key] = std::move(value);
    TextCallback onReply = [result](std::string text) {
        core::json_read::OrderedJson reply;
        std::string error;
        bool success = false;
        if (core::json_read::Parse(text, reply, error) && reply.is_object()) {
            auto it = reply.find("success");
            // Only a JSON true counts. {"success": 1}, {"success": "true"} and a reply without the
            // member all report false.
            success = it != reply.end() && it->is_boolean() && it->get<bool>();
        }
        if (result)
            result(success);
    };
    FailedCallback onFailed = [result] {
        if (result)
            result(false);
    };
    return Post(urlUpdateUser, Dump(body), std::move(onReply), std::move(onFailed), true);
}

engine::TaskHandle LeaderboardManager::PostScore(int score, ResultCallback result) {
    return ChangeData({{"score", score}}, std::move(result));
}

engine::TaskHandle LeaderboardManager::ChangeName(const std::string& newName,
                                                  ResultCallback result) {
    return ChangeData({{"name", newName}}, std::move(result));
}

engine::TaskHandle LeaderboardManager::ChangePrivateData(const std::string& newData,
                                                         ResultCallback result) {
    return ChangeData({{"privateData", newData}}, std::move(result));
}

engine::TaskHandle LeaderboardManager::ChangePublicData(const std::string& newData,
                                                        ResultCallback result) {
    return ChangeData({{"publicData", newData}}, std::move(result));
}

engine::TaskHandle LeaderboardManager::PostPublicData(ResultCallback result) {
    // The data is turned into text now; changes made to CurrentPublicData while the request is
    // under way are not part of it, even if the request is repeated.
    return ChangePublicData(CurrentPublicData.ToJson(), std::move(result));
}

std::string LeaderboardManager::TopScoreQuery(TopScoreType topScoreType, TimeSpanType timeSpanType,
                                              int limit) const {
    // PlayerCentered asks for the "around" mode, and any other type for "normal".
    return BuildQuery({{"type", TimeSpanQueryName(timeSpanType)},
                       {"appName", appName},
                       {"mode", topScoreType == TopScoreType::PlayerCentered ? "around" : "normal"},
                       {"limit", std::to_string(limit)}});
}

// Passes onFailed down both paths, because a completed request can still hold an unreadable list.
// A task that runs to its end therefore calls one of the two callbacks, while a stopped one calls
// neither.
engine::TaskHandle LeaderboardManager::GetTopScore(TopScoreType topScoreType,
                                                   TimeSpanType timeSpanType, int limit,
                                                   TopScoreCallback result,
                                                   FailedCallback onFailed) {
    const std::string url = urlGetTop + "?" + TopScoreQuery(topScoreType, timeSpanType, limit);
    TextCallback onReply = [this, topScoreType, timeSpanType, url, result,
                            onFailed](std::string text) {
        OnTopScoreReply(text, topScoreType, timeSpanType, url, result, onFailed);
    };
    FailedCallback onGetFailed = [topScoreType, timeSpanType, url, onFailed] {
        core::Log::Error("Cannot Get TopScore: {0}={1}=>url:{2}", topScoreType, timeSpanType, url);
        if (onFailed)
            onFailed();
    };
    return Get(url, std::move(onReply), std::move(onGetFailed));
}

void LeaderboardManager::OnTopScoreReply(const std::string& text, TopScoreType topScoreType,
                                         TimeSpanType timeSpanType, const std::string& url,
                                         const TopScoreCallback& result,
                                         const FailedCallback& onFailed) {
    core::Log::Info("Got Json For: {0} {1} \n {2}", topScoreType, timeSpanType, text);
    core::json_read::OrderedJson reply;
    std::string error;
    TopScoreData data;
    bool readable = core::json_read::Parse(text, reply, error);
    // Each check sets its own error text, so the one log line further down can say which part of
    // the reply was wrong.
    if (readable && !reply.is_object()) {
        readable = false;
        error = "the reply is not a JSON object";
    }
    if (readable && !MemberIsObjectOrAbsent(reply, "currentUser")) {
        readable = false;
        error = "\"currentUser\" is not an object";
    }
    if (readable) {
        if (auto user = reply.find("currentUser"); user != reply.end()) {
            data.userScore = JsonToScoreRecord(*user);
        }
        // An absent "top" is accepted and gives an empty list, just as an absent "currentUser"
        // leaves userScore at its defaults.
        if (auto top = reply.find("top"); top != reply.end()) {
            if (!top->is_array()) {
                readable = false;
                error = "\"top\" is not an array";
            } else {
                for (const auto& record : *top) {
                    // One bad record rejects the whole reply. The records already added are
                    // dropped with data, because the failure branch returns before result is
                    // called.
                    if (!record.is_object()) {
                        readable = false;
                        error = "a record of \"top\" is not an object";
                        break;
                    }
                    data.topScore.push_back(JsonToScoreRecord(record));
                }
            }
        }
    }
    if (!readable) {
        core::Log::Error(
            "Failed To Parse Json, Cannot Get TopScore: {0}={1}=>url:{2}; Exception: {3}\n{4}",
            topScoreType, timeSpanType, url, error, text);
        if (onFailed)
            onFailed();
        return;
    }
    if (result)
        result(std::move(data));
}

}  // namespace Packs
