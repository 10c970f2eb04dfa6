#pragma once

#include <httplib.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "score_server/Records.h"
#include "score_server/ScoreStore.h"
#include "score_server/ServerConfig.h"

namespace score_server {

// The HTTP endpoints: checks every request fully before the store sees it, and answers
// errors with a 4xx status and {"success":false,"error":...}.
class ScoreApi {
  public:
    ScoreApi(ScoreStore& store, const ServerConfig& config) : store_(store), config_(config) {}

    void login(const httplib::Request& req, httplib::Response& res);
    void updateUser(const httplib::Request& req, httplib::Response& res);
    void getTop(const httplib::Request& req, httplib::Response& res);
    void country(const httplib::Request& req, httplib::Response& res);

    static constexpr size_t kMaxNameLength = 32;  // code points
    static constexpr size_t kMaxDeviceIdBytes = 128;
    static constexpr size_t kMaxPublicDataBytes = 1024;
    static constexpr size_t kMaxPrivateDataBytes = 16 * 1024;
    static constexpr int64_t kMaxLimit = 100;
    static constexpr int64_t kMaxScore = 2147483647;  // the game holds scores in int32

    static void fail(httplib::Response& res, int status, const std::string& message);

  private:
    int64_t now() const;
    bool knownApp(const std::string& app) const;
    // The player of the request's bearer token, or a 401 already written to `res`.
    std::optional<PlayerRecord> authenticate(const httplib::Request& req, httplib::Response& res,
                                             std::string& token);
    // True when "X-Sign" matches the body and `token`; otherwise writes the error.
    bool checkSignature(const httplib::Request& req, httplib::Response& res,
                        const std::string& token);
    // Empty text when the member is acceptable; otherwise the reason.
    std::string readUpdate(const std::string& key, const nlohmann::json& value,
                           RecordUpdate& update);

    ScoreStore& store_;
    const ServerConfig& config_;
};

}  // namespace score_server
