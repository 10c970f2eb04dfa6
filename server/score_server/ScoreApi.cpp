/*
 * Handles logins, record updates, top lists and a country query over HTTP. Each handler runs its
 * checks in order, and the first that fails writes the error reply and ends the request. login
 * hands out a fresh token and gives the store only its SHA-256, the same hash by which
 * authenticate later finds the player. Logins and updates must also carry a signature over the
 * body; reading the top list takes just the token, and the country query neither.
 */
#include "score_server/ScoreApi.h"

#include <algorithm>
#include <charconv>
#include <chrono>

#include "score_server/Digest.h"
#include "score_server/Signature.h"

namespace score_server {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

void reply(httplib::Response& res, int status, const OrderedJson& body) {
    res.status = status;
    // Bytes that are not valid UTF-8 are replaced in the output; by default dump() would throw on
    // them.
    res.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
}

// Private data is included only on request, which getTop makes for the caller's own record.
OrderedJson recordJson(const RankedRecord& record, bool withPrivateData) {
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

std::optional<Json> parseObject(const std::string& body) {
    Json json = Json::parse(body, nullptr, false);
    // Arrays, numbers and other valid JSON that is not an object are refused along with broken
    // text.
    if (json.is_discarded() || !json.is_object()) {
        return std::nullopt;
    }
    return json;
}

std::optional<int64_t> parseLimit(const std::string& text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be one number: "12a" stops before the end, "+5" does not parse, "-1" is
    // negative and a value too large for int64 sets ec. "0" is accepted.
    if (text.empty() || ec != std::errc() || ptr != end || value < 0) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

void ScoreApi::fail(httplib::Response& res, int status, const std::string& message) {
    reply(res, status, OrderedJson{{"success", false}, {"error", message}});
}

// Milliseconds since 1970, from the configured clock when there is one, so that time can be
// controlled from outside.
int64_t ScoreApi::now() const {
    if (config_.clock) {
        return config_.clock();
    }
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool ScoreApi::knownApp(const std::string& app) const {
    return std::find(config_.apps.begin(), config_.apps.end(), app) != config_.apps.end();
}

// Also hands the plain token back through `token`, because updateUser needs it for the signature
// check that follows.
std::optional<PlayerRecord> ScoreApi::authenticate(const httplib::Request& req,
                                                   httplib::Response& res, std::string& token) {
    const std::string header = req.get_header_value("Authorization");
    constexpr std::string_view kBearer = "Bearer ";
    // With <= a header that ends right after "Bearer " counts as missing too. The prefix is
    // matched case-sensitively.
    if (header.size() <= kBearer.size() || header.compare(0, kBearer.size(), kBearer) != 0) {
        fail(res, 401, "missing bearer token");
        return std::nullopt;
    }
    token = header.substr(kBearer.size());
    auto player = store_.playerByTokenHash(sha256Hex(token));
    if (!player) {
        fail(res, 401, "invalid token");
    }
    return player;
}

bool ScoreApi::checkSignature(const httplib::Request& req, httplib::Response& res,
                              const std::string& token) {
    if (!req.has_header("X-Sign")) {
        fail(res, 403, "missing X-Sign");
        return false;
    }
    // The signature is recomputed from the raw body, so it has to be checked against the bytes as
    // they arrived, not against parsed JSON written out again.
    const auto expected = requestSignature(req.body, token);
    if (!expected) {
        fail(res, 400, "body is not UTF-8");
        return false;
    }
    if (!signatureMatches(req.get_header_value("X-Sign"), *expected)) {
        fail(res, 403, "bad signature");
        return false;
    }
    return true;
}

void ScoreApi::login(const httplib::Request& req, httplib::Response& res) {
    // A device that still holds an old token signs with it; one logging in afresh with none.
    std::string oldToken;
    const std::string header = req.get_header_value("Authorization");
    if (header.rfind("Bearer ", 0) == 0) {
        // 7 is the length of "Bearer ". Any other header leaves oldToken empty, and the signature
        // is then checked without a token.
        oldToken = header.substr(7);
    }
    if (!checkSignature(req, res, oldToken)) {
        return;
    }
    const auto body = parseObject(req.body);
    if (!body) {
        fail(res, 400, "body is not a JSON object");
        return;
    }
    const auto app = body->find("appName");
    const auto device = body->find("deviceId");
    // The order matters: each iterator is compared with end() before it is dereferenced.
    if (app == body->end() || !app->is_string() || device == body->end() || !device->is_string()) {
        fail(res, 400, "appName and deviceId must be texts");
        return;
    }
    const std::string deviceId = device->get<std::string>();
    // size() counts bytes, so an id with non-ASCII characters reaches the limit with fewer than
    // 128 characters.
    if (deviceId.empty() || deviceId.size() > kMaxDeviceIdBytes) {
        fail(res, 400, "deviceId must have 1 to 128 bytes");
        return;
    }
    if (!knownApp(app->get<std::string>())) {
        fail(res, 400, "unknown app");
        return;
    }
    // Made only once the request has passed its checks. An empty token means the generator failed,
    // and the login stops before the store is touched.
    const std::string token = randomToken();
    if (token.empty()) {
        fail(res, 500, "no random token available");
        return;
    }
    // The store receives the hash, so the reply below is the one place where the client can learn
    // the token.
    const auto player = store_.login(app->get<std::string>(), deviceId, sha256Hex(token), now());
    if (!player) {
        fail(res, 500, "storage error");
        return;
    }
    reply(res, 200,
          OrderedJson{{"success", true},
                      {"accessToken", token},
                      {"leaderboard",
                       {{"userId", std::to_string(player->id)},
                        {"score", player->score},
                        {"displayName", player->name},
                        {"privateData", player->privateData},
                        {"publicData", player->publicData}}}});
}

// Checks one member and puts it into `update`. Earlier members may already be in there when a
// later one fails, so the caller must drop the whole update on any non-empty result.
std::string ScoreApi::readUpdate(const std::string& key, const Json& value, RecordUpdate& update) {
    if (key == "score") {
        // A number written with a fraction, such as 5.0, is a float to the JSON library and is
        // refused.
        if (!value.is_number_integer()) {
            return "score must be an integer";
        }
        // The library keeps non-negative parsed integers as unsigned. They are compared as such
        // because 9223372036854775808, read as int64, would turn negative.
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
        // Text for which utf8Length gives no value counts as 33 characters, one over the limit,
        // and is refused.
        if (utf8Length(text).value_or(kMaxNameLength + 1) > kMaxNameLength) {
            return "name is longer than 32 characters";
        }
        update.name = std::move(text);
    } else if (key == "publicData") {
        // Every other player's game parses this text, so only a JSON object gets in.
        if (text.size() > kMaxPublicDataBytes) {
            return "publicData is longer than 1024 bytes";
        }
        // Empty text is let through without parsing, although it is not a JSON object.
        if (!text.empty() && !parseObject(text)) {
            return "publicData must hold a JSON object";
        }
        update.publicData = std::move(text);
    } else {
        // Only the size is checked, since this text goes back to its own player and to no one
        // else.
        if (text.size() > kMaxPrivateDataBytes) {
            return "privateData is longer than 16384 bytes";
        }
        update.privateData = std::move(text);
    }
    return {};
}

void ScoreApi::updateUser(const httplib::Request& req, httplib::Response& res) {
    std::string token;
    const auto player = authenticate(req, res, token);
    // Without a player the 401 is already written, and the short circuit keeps checkSignature from
    // replacing it with another error.
    if (!player || !checkSignature(req, res, token)) {
        return;
    }
    const auto body = parseObject(req.body);
    if (!body || body->empty()) {
        fail(res, 400, "body must be a JSON object with score, name, publicData or privateData");
        return;
    }
    RecordUpdate update;
    // Every member is checked before the store is called, so one bad member means that none of
    // them is saved.
    for (const auto& [key, value] : body->items()) {
        const std::string problem = readUpdate(key, value, update);
        if (!problem.empty()) {
            fail(res, 400, problem);
            return;
        }
    }
    if (!store_.update(player->id, update, now())) {
        fail(res, 500, "storage error");
        return;
    }
    reply(res, 200, OrderedJson{{"success", true}});
}

void ScoreApi::getTop(const httplib::Request& req, httplib::Response& res) {
    std::string token;
    const auto player = authenticate(req, res, token);
    if (!player) {
        return;
    }
    for (const char* key : {"type", "appName", "mode", "limit"}) {
        if (!req.has_param(key)) {
            fail(res, 400, std::string("missing parameter ") + key);
            return;
        }
    }
    const std::string type = req.get_param_value("type");
    const std::string mode = req.get_param_value("mode");
    const std::string app = req.get_param_value("appName");
    // Parsed here but judged after type and mode, so a request with several mistakes hears about
    // those first.
    const auto limit = parseLimit(req.get_param_value("limit"));
    Period period = Period::All;
    if (type == "today") {
        period = Period::Today;
    } else if (type == "week") {
        period = Period::Week;
    } else if (type != "all") {
        fail(res, 400, "type must be today, week or all");
        return;
    }
    if (mode != "normal" && mode != "around") {
        fail(res, 400, "mode must be normal or around");
        return;
    }
    if (!limit) {
        fail(res, 400, "limit must be a whole number");
        return;
    }
    if (!knownApp(app)) {
        fail(res, 400, "unknown app");
        return;
    }
    // Being a known app is not enough: the list must be that of the app the player logged in to.
    if (app != player->app) {
        fail(res, 403, "token belongs to another app");
        return;
    }
    // A limit above 100 is lowered, not refused: 500 asks the store for 100 entries.
    const auto list =
        store_.top(*player, period, mode == "around" ? TopMode::Around : TopMode::Normal,
                   std::min(*limit, kMaxLimit), now());
    if (!list) {
        fail(res, 500, "storage error");
        return;
    }
    OrderedJson top = OrderedJson::array();
    for (const RankedRecord& record : list->top) {
        // Other players' private data stays out of the list; even the caller's own entry comes
        // without it here and carries it only in currentUser.
        top.push_back(recordJson(record, false));
    }
    reply(res, 200,
          OrderedJson{{"success", true},
                      {"currentUser", recordJson(list->currentUser, true)},
                      {"top", std::move(top)}});
}

// The country comes from the configuration and is the same for every caller; only `query`, the
// address the request came from, differs.
void ScoreApi::country(const httplib::Request& req, httplib::Response& res) {
    reply(res, 200,
          OrderedJson{{"status", "success"},
                      {"country", config_.countryName},
                      {"countryCode", config_.countryCode},
                      {"query", req.remote_addr}});
}

}  // namespace score_server
