/*
 * Answers the HTTP calls of a game leaderboard by checking each request, passing it to a
 * ScoreStore and turning the store's outcome into a JSON reply. Login hands out a random token,
 * which the update and table calls present again as a bearer token; the store is given its SHA-256
 * hash, not the token. Login and updates must also carry a signature over the body, made with the
 * token. In the token calls, a problem with the request is reported after the store has accepted
 * the token, so a client with a dead token learns that first.
 */
#include "server/leaderboard/score_api.h"

#include <algorithm>
#include <charconv>

#include "server/core/digest.h"
#include "server/leaderboard/name_filter.h"
#include "server/leaderboard/signature.h"

namespace server::leaderboard {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// The id goes out as text because many JSON readers hold numbers as doubles, which round integers
// above 2^53. Pass true for withPrivateData just for the caller's own record.
OrderedJson RecordJson(const RankedRecord& record, bool withPrivateData) {
    OrderedJson json{{"id", std::to_string(record.id)},
                     {"name", record.name},
                     {"score", record.score},
                     {"rank", record.rank},
                     {"publicData", record.publicData}};
    if (withPrivateData) {
        json["privateData"] = record.privateData;
    }
    return json;
}

std::optional<Json> ParseObject(const std::string& body) {
    // The false argument turns exceptions off: malformed text comes back as a discarded value,
    // which the next line turns into an empty result.
    Json json = Json::parse(body, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        return std::nullopt;
    }
    return json;
}

std::optional<int64_t> ParseLimit(const std::string& text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars skips no spaces and takes no plus sign. It stops at the first character that is
    // not part of the number, so "12x" leaves ptr short of end and is refused, and a value too
    // large for int64_t sets ec. Zero passes.
    if (text.empty() || ec != std::errc() || ptr != end || value < 0) {
        return std::nullopt;
    }
    return value;
}

// The bearer token of a request, empty when there is none.
std::string BearerToken(const Request& req) {
    const std::string header = req.Header("Authorization").value_or("");
    constexpr std::string_view kBearer = "Bearer ";
    // The scheme is matched with its exact case and one space. A header of just "Bearer " counts
    // as no token.
    if (header.size() <= kBearer.size() || header.compare(0, kBearer.size(), kBearer) != 0) {
        return {};
    }
    return header.substr(kBearer.size());
}

void TooMany(Response& res, const char* message, int64_t retryAfterMillis) {
    Fail(res, 429, message);
    // Retry-After counts whole seconds, so the wait is rounded up: 1500 ms gives 2499 / 1000 = 2.
    // A wait of 0 still says 1, which keeps clients from retrying at once.
    res.headers.emplace_back("Retry-After",
                             std::to_string(std::max<int64_t>(1, (retryAfterMillis + 999) / 1000)));
}

}  // namespace

ScoreApi::ScoreApi(ScoreStore& store, const LeaderboardConfig& config, const ModuleContext& context,
                   ScoreBound bound)
    : store_(store), config_(config), context_(context), bound_(bound) {}

bool ScoreApi::KnownApp(const std::string& app) const {
    return std::find(config_.apps.begin(), config_.apps.end(), app) != config_.apps.end();
}

// Returns true once it has written the reply, and the caller must then stop. Done and Refused give
// false, as Refused differs by call: an implausible score for UpdateUser, a token of another app
// for GetTop. TooManyLogins is no answer to a token call, so it counts as a storage error here.
bool ScoreApi::AnswerTokenOutcome(ScoreStore::Outcome outcome, Response& res) {
    switch (outcome) {
        case ScoreStore::Outcome::UnknownToken:
            Fail(res, 401, "invalid token");
            return true;
        case ScoreStore::Outcome::ExpiredToken:
            Fail(res, 401, "token expired");
            return true;
        case ScoreStore::Outcome::Failed:
        case ScoreStore::Outcome::TooManyLogins:
            Fail(res, 500, "storage error");
            return true;
        case ScoreStore::Outcome::Done:
        case ScoreStore::Outcome::Refused:
            break;
    }
    return false;
}

// Looks the token up just to choose the reply: an unknown or expired token gives 401 and a store
// failure 500, and the given problem is sent only if neither applies. The player found is dropped.
void ScoreApi::RefuseAfterTokenCheck(const std::string& token, const Refusal& problem,
                                     Response& res) {
    PlayerRecord player;
    if (!AnswerTokenOutcome(
            store_.PlayerByTokenHash(Sha256Hex(token), context_.NowMillis(), player), res)) {
        Fail(res, problem.status, problem.reason);
    }
}

// Recomputes the signature from the raw body and the token and compares it with X-Sign. The token
// may be empty, as for a first login. An empty result means the signature matches.
std::optional<ScoreApi::Refusal> ScoreApi::SignatureProblem(const Request& req,
                                                            const std::string& token) {
    const auto received = req.Header("X-Sign");
    if (!received) {
        return Refusal{403, "missing X-Sign"};
    }
    const auto expected = RequestSignature(req.body, token);
    if (!expected) {
        return Refusal{400, "body is not UTF-8"};
    }
    if (!SignatureMatches(*received, *expected)) {
        return Refusal{403, "bad signature"};
    }
    return std::nullopt;
}

// Each attempt reaches the store through exactly one call, TakeLogin by way of refuse or Login at
// the end, so it is not counted twice. A new early return must therefore go through refuse, not
// through Fail.
void ScoreApi::Login(const Request& req, Response& res) {
    const int64_t now = context_.NowMillis();
    int64_t retryAfter = 0;
    // Every attempt counts against the address's logins, a refused one too, and past them the
    // answer is 429 whatever else is wrong.
    const auto refuse = [&](int status, const std::string& reason) {
        const auto taken = store_.TakeLogin(req.clientAddress, now, retryAfter);
        if (taken == ScoreStore::Outcome::TooManyLogins) {
            TooMany(res, "too many logins from this address", retryAfter);
        } else if (taken != ScoreStore::Outcome::Done) {
            Fail(res, 500, "storage error");
        } else {
            Fail(res, status, reason);
        }
    };
    // A device that still holds an old token signs with it; one logging in afresh with none.
    std::string oldToken;
    // The old token serves just as input to the signature and is not looked up, so a device whose
    // token has expired can still log in.
    const std::string header = req.Header("Authorization").value_or("");
    if (header.rfind("Bearer ", 0) == 0) {
        oldToken = header.substr(7);
    }
    if (const auto problem = SignatureProblem(req, oldToken)) {
        refuse(problem->status, problem->reason);
        return;
    }
    const auto body = ParseObject(req.body);
    if (!body) {
        refuse(400, "body is not a JSON object");
        return;
    }
    const auto app = body->find("appName");
    const auto device = body->find("deviceId");
    // The types are checked before get<std::string>(), which throws on a value that is not a
    // string.
    if (app == body->end() || !app->is_string() || device == body->end() || !device->is_string()) {
        refuse(400, "appName and deviceId must be texts");
        return;
    }
    const std::string deviceId = device->get<std::string>();
    // The length is in bytes, so a character outside ASCII counts more than once. The message
    // spells the limit out and must change along with the constant.
    if (deviceId.empty() || deviceId.size() > kMaxDeviceIdBytes) {
        refuse(400, "deviceId must have 1 to 128 bytes");
        return;
    }
    if (!KnownApp(app->get<std::string>())) {
        refuse(400, "unknown app");
        return;
    }
    // An empty token means that no random bytes were to be had. Going on would store the hash of
    // an empty text as a valid login.
    const std::string token = RandomToken();
    if (token.empty()) {
        refuse(500, "no random token available");
        return;
    }
    PlayerRecord player;
    // The device id is hashed with the server's secret and the token with SHA-256 before they go
    // to the store. The plain token leaves only in the reply below, so a client that loses it has
    // to log in again.
    const auto outcome =
        store_.Login({app->get<std::string>(), ScoreStore::DeviceHash(context_.Secret(), deviceId),
                      Sha256Hex(token), req.clientAddress, now},
                     player, retryAfter);
    if (outcome == ScoreStore::Outcome::TooManyLogins) {
        TooMany(res, "too many logins from this address", retryAfter);
        return;
    }
    // For a login, Refused means the address has made too many new accounts; it shares status 429
    // with the login limit but has its own message.
    if (outcome == ScoreStore::Outcome::Refused) {
        TooMany(res, "too many new accounts from this address", retryAfter);
        return;
    }
    if (outcome != ScoreStore::Outcome::Done) {
        Fail(res, 500, "storage error");
        return;
    }
    ReplyJson(res, 200,
              OrderedJson{{"success", true},
                          {"accessToken", token},
                          {"leaderboard",
                           {{"userId", std::to_string(player.id)},
                            {"score", player.score},
                            {"displayName", player.name},
                            {"privateData", player.privateData},
                            {"publicData", player.publicData}}}});
}

// Checks one member of the body and puts it into update. Returns the reason for a refusal, or an
// empty text when the member is accepted. After a refusal update may hold earlier members, so the
// caller must not store it.
std::string ScoreApi::ReadUpdate(const std::string& key, const Json& value,
                                 RecordUpdate& update) const {
    if (key == "score") {
        if (!value.is_number_integer()) {
            return "score must be an integer";
        }
        // The parser keeps non-negative integers as uint64_t. Read as int64_t,
        // 18446744073709551615 would turn into -1, so such values are compared unsigned; -5 takes
        // the signed branch and fails there. A number like 5.0 was already refused as no integer.
        const bool inRange = value.is_number_unsigned()
                                 ? value.get<uint64_t>() <= static_cast<uint64_t>(kMaxScore)
                                 : value.get<int64_t>() >= 0 && value.get<int64_t>() <= kMaxScore;
        if (!inRange) {
            return "score must be between 0 and 2147483647";
        }
        update.score = value.get<int64_t>();
        return {};
    }
    if (key != "name" && key != "publicData" && key != "privateData") {
        return "unknown member " + key;
    }
    if (!value.is_string()) {
        return key + " must be a text";
    }
    std::string text = value.get<std::string>();
    if (key == "name") {
        auto clean = CleanName(text);
        const auto limit = static_cast<size_t>(config_.nameLength);
        // A name whose length can't be counted is given limit + 1, so it fails the comparison:
        // with a limit of 20 it counts as 21. The length is taken after cleaning, in characters
        // rather than bytes.
        if (!clean || Utf8Length(*clean).value_or(limit + 1) > limit) {
            return "name is longer than " + std::to_string(limit) + " characters";
        }
        update.name = std::move(*clean);
    } else if (key == "publicData") {
        // Every other player's game parses this text, so only a JSON object gets in.
        if (text.size() > kMaxPublicDataBytes) {
            return "publicData is longer than 1024 bytes";
        }
        // An empty text skips the parse and is accepted. The size check comes first, which bounds
        // the work of parsing.
        if (!text.empty() && !ParseObject(text)) {
            return "publicData must hold a JSON object";
        }
        update.publicData = std::move(text);
    } else {
        // Private data is returned to its owner alone, so its content is not parsed, just measured
        // in bytes.
        if (text.size() > kMaxPrivateDataBytes) {
            return "privateData is longer than 16384 bytes";
        }
        update.privateData = std::move(text);
    }
    return {};
}

void ScoreApi::UpdateUser(const Request& req, Response& res) {
    const std::string token = BearerToken(req);
    if (token.empty()) {
        Fail(res, 401, "missing bearer token");
        return;
    }
    std::optional<Refusal> problem = SignatureProblem(req, token);
    const auto body = ParseObject(req.body);
    // A body that is no object always ends up as a problem, here or through the signature. That is
    // what allows the loop below to dereference body whenever problem is empty.
    if (!problem && (!body || body->empty())) {
        problem = Refusal{400,
                          "body must be a JSON object with score, name, publicData or "
                          "privateData"};
    }
    RecordUpdate update;
    if (!problem) {
        // Json keeps its members sorted by key, so with several bad members the alphabetically
        // first is reported: a bad name before a bad score. One bad member refuses the whole
        // update, as nothing is stored until the loop has finished.
        for (const auto& [key, value] : body->items()) {
            std::string reason = ReadUpdate(key, value, update);
            if (!reason.empty()) {
                problem = Refusal{400, std::move(reason)};
                break;
            }
        }
    }
    if (problem) {
        RefuseAfterTokenCheck(token, *problem, res);
        return;
    }
    const int64_t now = context_.NowMillis();
    PlayerRecord stored;
    const auto outcome = store_.Update(Sha256Hex(token), update, now, bound_, stored);
    if (AnswerTokenOutcome(outcome, res)) {
        return;
    }
    // The log line relies on the store answering Refused just for an update that holds a score,
    // and on stored then holding the player's current record. The printed time is held at 0 or
    // more, while LargestRise gets the difference as it is; 90500 ms prints as 90 s.
    if (outcome == ScoreStore::Outcome::Refused) {
        const int64_t elapsed = now - stored.scoreAt;
        context_.Log("refused score " + std::to_string(*update.score) + " of player " +
                     std::to_string(stored.id) + " (" + stored.app + ", " + req.clientAddress +
                     "): up from " + std::to_string(stored.score) + " in " +
                     std::to_string(std::max<int64_t>(0, elapsed) / 1000) + " s, at most " +
                     std::to_string(bound_.LargestRise(elapsed)) + " is plausible");
        Fail(res, 409, "score rise is not plausible");
        return;
    }
    ReplyJson(res, 200, OrderedJson{{"success", true}});
}

void ScoreApi::GetTop(const Request& req, Response& res) {
    const std::string token = BearerToken(req);
    if (token.empty()) {
        Fail(res, 401, "missing bearer token");
        return;
    }
    // Presence is checked for all four first, so the dereferences below always find a value.
    for (const char* key : {"type", "appName", "mode", "limit"}) {
        if (!req.Param(key)) {
            RefuseAfterTokenCheck(token, {400, std::string("missing parameter ") + key}, res);
            return;
        }
    }
    const std::string type = *req.Param("type");
    const std::string mode = *req.Param("mode");
    const std::string app = *req.Param("appName");
    const auto limit = ParseLimit(*req.Param("limit"));
    Period period = Period::All;
    std::optional<Refusal> problem;
    if (type == "today") {
        period = Period::Today;
    } else if (type == "week") {
        period = Period::Week;
    } else if (type != "all") {
        problem = Refusal{400, "type must be today, week or all"};
    }
    if (!problem && mode != "normal" && mode != "around") {
        problem = Refusal{400, "mode must be normal or around"};
    }
    // The failed parse is reported only now, so that the first problem in the order type, mode,
    // limit, app is the one sent. Past the return below, limit is known to hold a value.
    if (!problem && !limit) {
        problem = Refusal{400, "limit must be a whole number"};
    }
    if (!problem && !KnownApp(app)) {
        problem = Refusal{400, "unknown app"};
    }
    if (problem) {
        RefuseAfterTokenCheck(token, *problem, res);
        return;
    }
    TopList list;
    // A limit above the configured number of rows is lowered without an error: 500 with topRows at
    // 100 asks for 100.
    const auto outcome = store_.Top(Sha256Hex(token), app, period,
                                    mode == "around" ? TopMode::Around : TopMode::Normal,
                                    std::min(*limit, config_.topRows), context_.NowMillis(), list);
    if (AnswerTokenOutcome(outcome, res)) {
        return;
    }
    if (outcome == ScoreStore::Outcome::Refused) {
        Fail(res, 403, "token belongs to another app");
        return;
    }
    OrderedJson top = OrderedJson::array();
    // The rows keep the store's order and leave out privateData, which goes out just in
    // currentUser.
    for (const RankedRecord& record : list.top) {
        top.push_back(RecordJson(record, false));
    }
    ReplyJson(res, 200,
              OrderedJson{{"success", true},
                          {"currentUser", RecordJson(list.currentUser, true)},
                          {"top", std::move(top)}});
}

// Needs no token and no store. The country comes from the configuration and is the same for every
// caller; only query varies, with the client's address.
void ScoreApi::Country(const Request& req, Response& res) {
    ReplyJson(res, 200,
              OrderedJson{{"status", "success"},
                          {"country", config_.countryName},
                          {"countryCode", config_.countryCode},
                          {"query", req.clientAddress}});
}

}  // namespace server::leaderboard
