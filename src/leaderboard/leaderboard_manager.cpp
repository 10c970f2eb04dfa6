#include "leaderboard/leaderboard_manager.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/entity.h"
#include "engine/log.h"
#include "leaderboard/form_encoding.h"
#include "leaderboard/json_read.h"
#include "leaderboard/md5_util.h"
#include "platform/app_info.h"
#include "platform/device_info.h"
#include "platform/http_client.h"
#include "platform/preference_store.h"

namespace Packs {

using engine::Log;

namespace {

std::string Dump(const LeaderboardManager::Json& json) {
    // Names typed by the player may hold broken UTF-8; replace it rather than fail the post.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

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

ScoreRecordData JsonToScoreRecord(const json_read::Json& json) {
    ScoreRecordData record;
    record.id = json_read::Text(json, "id");
    record.name = json_read::Text(json, "name");
    record.score = json_read::Int(json, "score");
    record.rank = json_read::Int(json, "rank");
    record.publicData = json_read::Text(json, "publicData");
    record.privateData = json_read::Text(json, "privateData");
    return record;
}

// An absent member is fine; a member of another kind means the reply is not what we read.
bool MemberIsObjectOrAbsent(const json_read::Json& json, const char* key) {
    auto it = json.find(key);
    return it == json.end() || it->is_object();
}

}  // namespace

Packs::LeaderboardManagerHelper* LeaderboardManager::LeaderboardManagerHelper() {
    if (!_helper) {
        engine::World& world = engine::World::Current();
        engine::Entity* entity = world.CreateEntity("LeaderboardManagerHelper");
        world.DontDestroyOnLoad(entity);
        auto* helper = entity->AddComponent<Packs::LeaderboardManagerHelper>();
        helper->client = httpClient;
        _helper = helper;
    }
    return _helper.Get();
}

void LeaderboardManager::StopFrameTask(engine::TaskHandle handle) {
    if (auto* helper = _helper.Get()) {
        helper->StopTask(handle);
    } else {
        handle.Stop();
    }
}

std::string LeaderboardManager::DeviceId() const {
    if (!deviceId.empty())
        return deviceId;
    return platform::DeviceInfo(platform::PreferenceStore::Shared()).DeviceUniqueIdentifier();
}

std::string LeaderboardManager::UserAgent() {
    return fmt::format("{}({})/{}/{}({})", platform::ProductName(), platform::AppVersion(),
                       platform::DeviceInfo::PlatformName(), platform::DeviceInfo::DeviceModel(),
                       platform::DeviceInfo::OperatingSystem());
}

std::string LeaderboardManager::GetEncryptSign(const std::string& data) const {
    return MD5Util::Encrypt(data + MD5Util::Encrypt(Token));
}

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
        at += kKey.size();
        if (i >= text.size() || text[i] != ':')
            continue;
        i = skipSpace(i + 1);
        if (i >= text.size() || text[i] != '"')
            continue;
        for (++i; i < text.size() && text[i] != '"'; ++i) {
            if (text[i] == '\\' && i + 1 < text.size())
                text[i++] = '*';
            text[i] = '*';
        }
        at = i;
    }
    return text;
}

engine::Task LeaderboardManager::IeRequest(std::function<platform::HttpRequest()> build,
                                           std::shared_ptr<platform::HttpClient> client,
                                           TextCallback result, FailedCallback onFailed,
                                           bool loginAgain) {
    platform::HttpRequest request = build();
    const bool isPost = request.method == platform::HttpMethod::Post;
    const std::string url = request.url;
    const bool sentToken = std::any_of(request.headers.begin(), request.headers.end(),
                                       [](const auto& h) { return h.first == "Authorization"; });
    // Held by this frame: stopping the task releases the request and cancels the transfer.
    std::shared_ptr<platform::HttpOperation> operation = client->Send(std::move(request));
    // A plain frame loop: g++ 12 frees a WaitUntil predicate twice on some paths.
    while (!operation->IsDone())
        co_await engine::NextFrame{};

    if (loginAgain && sentToken && operation->StatusCode() == 401) {
        Log::Warning("Token Refused, Login Again: {0}", url);
        // Shared: the login may outlive this task if this one is stopped.
        auto loggedIn = std::make_shared<bool>(false);
        engine::TaskHandle login = Login([loggedIn](bool ok) { *loggedIn = ok; });
        co_await login;
        if (*loggedIn) {
            operation = client->Send(build());
            while (!operation->IsDone())
                co_await engine::NextFrame{};
        }
    }

    if (operation->Succeeded()) {
        const std::string text = operation->ResponseText();
        operation.reset();
        if (result)
            result(text);
        co_return;
    }
    // A failed login's body could still carry a token; never let one reach the log.
    const std::string body = MaskAccessToken(operation->ResponseText());
    if (isPost) {
        Log::Error("Cannot Post to: {0};\nError:{1};\n Body: {2}", url, operation->Error(), body);
    } else {
        Log::Error("Error When Get: {0}\nError:{1}\nBody:{2}", url, operation->Error(), body);
    }
    operation.reset();
    if (onFailed)
        onFailed();
}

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
    auto* host = LeaderboardManagerHelper();
    host->Client();
    return host->StartTask(IeRequest([this, url, body] { return PostRequest(url, body); },
                                     host->client, std::move(result), std::move(onFailed),
                                     loginAgain));
}

engine::TaskHandle LeaderboardManager::Get(const std::string& url, TextCallback result,
                                           FailedCallback onFailed) {
    auto* host = LeaderboardManagerHelper();
    host->Client();
    return host->StartTask(IeRequest([this, url] { return GetRequest(url); }, host->client,
                                     std::move(result), std::move(onFailed), true));
}

engine::TaskHandle LeaderboardManager::Login(ResultCallback result) {
    Json body;
    body["appName"] = appName;
    body["deviceId"] = DeviceId();
    TextCallback onReply = [this, result](std::string text) { OnLoginReply(text, result); };
    FailedCallback onFailed = [result] {
        if (result)
            result(false);
        Log::Error("Failed Login!");
    };
    return Post(urlLogin, Dump(body), std::move(onReply), std::move(onFailed), false);
}

void LeaderboardManager::OnLoginReply(const std::string& text, const ResultCallback& result) {
    Log::Info("Got Json: {0}", MaskAccessToken(text));
    json_read::Json reply;
    std::string error;
    if (!json_read::Parse(text, reply, error) || !reply.is_object() ||
        !MemberIsObjectOrAbsent(reply, "leaderboard")) {
        if (result)
            result(false);
        return;
    }
    static const json_read::Json kNone = json_read::Json::object();
    auto board = reply.find("leaderboard");
    const json_read::Json& user = board == reply.end() ? kNone : *board;
    ScoreRecordData record;
    record.id = json_read::Text(user, "userId");
    record.score = json_read::Int(user, "score");
    record.name = json_read::Text(user, "displayName");
    record.rank = 0;
    record.privateData = json_read::Text(user, "privateData");
    record.publicData = json_read::Text(user, "publicData");
    Token = json_read::Text(reply, "accessToken");
    DownloadedUserData = std::move(record);
    if (result)
        result(true);
    OnLoggedIn.Raise();
}

engine::TaskHandle LeaderboardManager::ChangeData(std::vector<std::pair<std::string, Json>> members,
                                                  ResultCallback result) {
    Json body = Json::object();
    for (auto& [key, value] : members)
        body[key] = std::move(value);
    TextCallback onReply = [result](std::string text) {
        json_read::Json reply;
        std::string error;
        bool success = false;
        if (json_read::Parse(text, reply, error) && reply.is_object()) {
            auto it = reply.find("success");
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
    return ChangePublicData(CurrentPublicData.ToJson(), std::move(result));
}

std::string LeaderboardManager::TopScoreQuery(TopScoreType topScoreType, TimeSpanType timeSpanType,
                                              int limit) const {
    return BuildQuery({{"type", TimeSpanQueryName(timeSpanType)},
                       {"appName", appName},
                       {"mode", topScoreType == TopScoreType::PlayerCentered ? "around" : "normal"},
                       {"limit", std::to_string(limit)}});
}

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
        Log::Error("Cannot Get TopScore: {0}={1}=>url:{2}", topScoreType, timeSpanType, url);
        if (onFailed)
            onFailed();
    };
    return Get(url, std::move(onReply), std::move(onGetFailed));
}

void LeaderboardManager::OnTopScoreReply(const std::string& text, TopScoreType topScoreType,
                                         TimeSpanType timeSpanType, const std::string& url,
                                         const TopScoreCallback& result,
                                         const FailedCallback& onFailed) {
    Log::Info("Got Json For: {0} {1} \n {2}", topScoreType, timeSpanType, text);
    json_read::Json reply;
    std::string error;
    TopScoreData data;
    bool readable = json_read::Parse(text, reply, error);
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
        if (auto top = reply.find("top"); top != reply.end()) {
            if (!top->is_array()) {
                readable = false;
                error = "\"top\" is not an array";
            } else {
                for (const auto& record : *top) {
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
        Log::Error(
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
