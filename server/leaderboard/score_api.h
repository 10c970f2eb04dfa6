#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "server/core/http_types.h"
#include "server/core/module.h"
#include "server/leaderboard/leaderboard_config.h"
#include "server/leaderboard/records.h"
#include "server/leaderboard/score_bound.h"
#include "server/leaderboard/score_store.h"

namespace server::leaderboard {

// The HTTP endpoints: checks every request fully before the store sees it, so a request costs
// the store one call, and answers errors with a 4xx status and {"success":false,"error":...}.
class ScoreApi {
  public:
    ScoreApi(ScoreStore& store, const LeaderboardConfig& config, const ModuleContext& context,
             ScoreBound bound);

    void Login(const Request& req, Response& res);
    void UpdateUser(const Request& req, Response& res);
    void GetTop(const Request& req, Response& res);
    void Country(const Request& req, Response& res);

    static constexpr size_t kMaxDeviceIdBytes = 128;
    static constexpr size_t kMaxPublicDataBytes = 1024;
    static constexpr size_t kMaxPrivateDataBytes = 16 * 1024;
    static constexpr int64_t kMaxScore = 2147483647;  // the game holds scores in int32

  private:
    // Why a request is refused before the store sees it.
    struct Refusal {
        int status;
        std::string reason;
    };

    bool KnownApp(const std::string& app) const;
    // A request with a bad token is told so before anything else is said about it; `problem`
    // is answered only when the token is good.
    void RefuseAfterTokenCheck(const std::string& token, const Refusal& problem, Response& res);
    // Writes the answer for an outcome about the caller's token; false when there is none to
    // write (Done, Refused).
    static bool AnswerTokenOutcome(ScoreStore::Outcome outcome, Response& res);
    // Empty when "X-Sign" matches the body and `token`.
    static std::optional<Refusal> SignatureProblem(const Request& req, const std::string& token);
    // Empty text when the member is acceptable; otherwise the reason.
    std::string ReadUpdate(const std::string& key, const nlohmann::json& value,
                           RecordUpdate& update) const;

    ScoreStore& store_;
    const LeaderboardConfig& config_;
    const ModuleContext& context_;
    ScoreBound bound_;
};

}  // namespace server::leaderboard
