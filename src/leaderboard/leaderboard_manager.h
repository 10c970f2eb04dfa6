#pragma once
// The game's only client of its score server: device login, the player's record, top lists.
// Every network operation runs as a frame task on a hidden host component and hands back the
// task's handle at once; outcomes arrive through the callbacks, which may be empty.
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/event.h"
#include "engine/object.h"
#include "engine/task.h"
#include "engine/world.h"
#include "leaderboard/leaderboard_manager_helper.h"
#include "leaderboard/public_data.h"
#include "leaderboard/score_record_data.h"
#include "net/http_service.h"
#include "platform/http_request.h"

namespace Packs {

class LeaderboardManager : public engine::Asset {
  public:
    using PublicData = Packs::PublicData;
    using Json = nlohmann::ordered_json;
    using ResultCallback = std::function<void(bool)>;
    using TopScoreCallback = std::function<void(TopScoreData)>;
    using FailedCallback = std::function<void()>;

    // Configuration.
    std::int32_t timeOut = 10;  // seconds, for every request
    std::string urlLogin;
    std::string urlUpdateUser;
    std::string urlGetTop;  // without a query part
    std::string appName;
    // Empty: the platform's identifier of this device. Set for tools that act as many devices.
    std::string deviceId;
    // The game's HTTP client; when unset, the manager makes a client of its own.
    net::HttpService* http = nullptr;

    // Run-time state. The token lives in memory only: every start of the game logs in again.
    std::string Token;
    std::optional<ScoreRecordData> DownloadedUserData;
    PublicData CurrentPublicData;
    engine::Event<> OnLoggedIn;

    bool LoggedIn() const { return !Token.empty(); }

    // The host of the frame tasks, made again when the previous one was destroyed.
    Packs::LeaderboardManagerHelper* LeaderboardManagerHelper();
    // Stops a task started here; none of its callbacks runs afterwards.
    void StopFrameTask(engine::TaskHandle handle);

    engine::TaskHandle Login(ResultCallback result);
    engine::TaskHandle PostScore(int score, ResultCallback result);
    engine::TaskHandle ChangeName(const std::string& newName, ResultCallback result);
    engine::TaskHandle ChangePrivateData(const std::string& newData, ResultCallback result);
    engine::TaskHandle ChangePublicData(const std::string& newData, ResultCallback result);
    engine::TaskHandle PostPublicData(ResultCallback result);
    engine::TaskHandle GetTopScore(TopScoreType topScoreType, TimeSpanType timeSpanType, int limit,
                                   TopScoreCallback result, FailedCallback onFailed);

    // Runs `then(owner)` once the player is logged in: at once when already, else after a
    // login started here, whose handle goes to `lastAction`. A failed login runs
    // `failed(owner)`. An owner destroyed meanwhile hears nothing.
    template <class T, class Then, class Failed>
    void WhenLoggedIn(T* owner, Then then, Failed failed, engine::TaskHandle& lastAction) {
        if (LoggedIn()) {
            then(owner);
            return;
        }
        engine::Ref<T> self(owner);
        lastAction = Login([self, then, failed](bool ok) {
            if (T* alive = self.Get())
                ok ? then(alive) : failed(alive);
        });
    }

    // The reply text with the value of every "accessToken" member replaced by asterisks.
    static std::string MaskAccessToken(std::string text);
    // "type=week&appName=...&mode=around&limit=50" for a top-list request.
    std::string TopScoreQuery(TopScoreType topScoreType, TimeSpanType timeSpanType,
                              int limit) const;

  private:
    using TextCallback = std::function<void(std::string)>;

    engine::TaskHandle ChangeData(std::vector<std::pair<std::string, Json>> members,
                                  ResultCallback result);
    // `loginAgain`: when the server refuses the token (401), log in once more and send the
    // request once more with the new token. Tokens expire on the server; without this a
    // long-running game would stay refused until it is restarted.
    engine::TaskHandle Post(const std::string& url, const std::string& body, TextCallback result,
                            FailedCallback onFailed, bool loginAgain);
    engine::TaskHandle Get(const std::string& url, TextCallback result, FailedCallback onFailed);
    // Built when sent, so that a request sent again carries the token of the latest login.
    platform::HttpRequest PostRequest(const std::string& url, const std::string& body) const;
    platform::HttpRequest GetRequest(const std::string& url) const;
    std::string GetEncryptSign(const std::string& data) const;
    std::string DeviceId() const;
    static std::string UserAgent();

    using RequestBuilder = std::function<platform::HttpRequest()>;
    engine::TaskHandle Send(RequestBuilder build, TextCallback result, FailedCallback onFailed,
                            bool loginAgain);
    engine::Task IeRequest(std::shared_ptr<platform::HttpOperation> operation, RequestBuilder build,
                           bool isPost, std::string url, TextCallback result,
                           FailedCallback onFailed, bool loginAgain);
    void OnLoginReply(const std::string& text, const ResultCallback& result);
    void OnTopScoreReply(const std::string& text, TopScoreType topScoreType,
                         TimeSpanType timeSpanType, const std::string& url,
                         const TopScoreCallback& result, const FailedCallback& onFailed);

    engine::Ref<Packs::LeaderboardManagerHelper> _helper;
};

}  // namespace Packs
