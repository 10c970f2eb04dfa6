#include "server/leaderboard/redis_score_store.h"

#include <chrono>

#include "server/leaderboard/periods.h"

namespace server::leaderboard {
namespace {

// Every key of the leaderboard starts with this, so it can share a Redis with others.
const std::string kPlayerPrefix = "leaderboard:player:";
const std::string kTokenPrefix = "leaderboard:token:";
const std::string kNextPlayerId = "leaderboard:next-player-id";
const std::string kKeyCheck = "leaderboard:key-check";

std::string DevicesKey(const std::string& app) {
    return "leaderboard:devices:" + app;
}
std::string RanksKey(const std::string& app, const std::string& period) {
    return "leaderboard:ranks:" + app + ":" + period;
}
std::string AllowanceKey(const char* kind, const std::string& address) {
    return std::string("leaderboard:allowance:") + kind + ":" + address;
}

// A bucket of `capacity` uses a minute that refills evenly, as the in-memory limiter of one
// process does; answers 0 when a use was taken, else the milliseconds until one is back.
constexpr const char* kTakeLua = R"lua(
local function take(key, now, capacity)
  local minute = 60000
  local saved = redis.call('HMGET', key, 'tokens', 'at')
  local tokens = capacity
  local at = now
  if saved[1] then
    tokens = math.min(capacity, tonumber(saved[1]) +
                      capacity * math.max(0, now - tonumber(saved[2])) / minute)
    at = math.max(tonumber(saved[2]), now)
  end
  if tokens >= 1 then
    redis.call('HSET', key, 'tokens', string.format('%.17g', tokens - 1),
               'at', string.format('%d', at))
    redis.call('PEXPIRE', key, minute)
    return 0
  end
  return math.ceil((1 - tokens) * minute / capacity)
end
)lua";

// The member of a player in a table: reached time and id, zero-padded, so that members of
// equal scores sort by time and then by id.
constexpr const char* kEntryLua = R"lua(
local function entry(reachedAt, id)
  return string.format('%016d:%019d', math.max(0, tonumber(reachedAt)), tonumber(id))
end
)lua";

// KEYS: the bucket. ARGV: now, uses per minute.
const RedisScript kAllowanceScript(std::string(kTakeLua) + R"lua(
return take(KEYS[1], tonumber(ARGV[1]), tonumber(ARGV[2]))
)lua");

// KEYS: devices of the app, next player id, the address's new-account bucket.
// ARGV: device hash, token hash, now, new accounts per minute, app, token key lifetime,
// tokens kept per player, player key prefix, token key prefix.
const RedisScript kLoginScript(std::string(kTakeLua) + R"lua(
local now = ARGV[3]
local id = redis.call('HGET', KEYS[1], ARGV[1])
local player
if id then
  player = ARGV[8] .. id
  redis.call('HSET', player, 'lastLoginAt', now)
else
  local perMinute = tonumber(ARGV[4])
  if perMinute > 0 then
    local wait = take(KEYS[3], tonumber(now), perMinute)
    if wait > 0 then
      return {'refused', wait}
    end
  end
  id = string.format('%d', redis.call('INCR', KEYS[2]))
  player = ARGV[8] .. id
  redis.call('HSET', player, 'app', ARGV[5], 'device', ARGV[1], 'name', '', 'publicData', '',
             'privateData', '', 'score', '0', 'scoreAt', now, 'createdAt', now,
             'updatedAt', now, 'lastLoginAt', now)
  redis.call('HSET', KEYS[1], ARGV[1], id)
end
local token = ARGV[9] .. ARGV[2]
redis.call('HSET', token, 'player', id, 'createdAt', now)
redis.call('PEXPIRE', token, ARGV[6])
local tokens = player .. ':tokens'
local kept = tonumber(ARGV[7])
redis.call('LPUSH', tokens, ARGV[2])
for _, old in ipairs(redis.call('LRANGE', tokens, kept, -1)) do
  redis.call('DEL', ARGV[9] .. old)
end
redis.call('LTRIM', tokens, 0, kept - 1)
redis.call('PEXPIRE', tokens, ARGV[6])
local p = redis.call('HMGET', player, 'app', 'name', 'score', 'publicData', 'privateData',
                     'scoreAt')
return {'done', id, p[1], p[2], p[3], p[4], p[5], p[6]}
)lua");

// KEYS: the token. ARGV: player key prefix.
const RedisScript kTokenScript(R"lua(
local t = redis.call('HMGET', KEYS[1], 'player', 'createdAt')
if not t[1] then
  return {'unknown'}
end
local p = redis.call('HMGET', ARGV[1] .. t[1], 'app', 'name', 'score', 'publicData',
                     'privateData', 'scoreAt')
if not p[1] then
  return {'unknown'}
end
return {'found', t[2], t[1], p[1], p[2], p[3], p[4], p[5], p[6]}
)lua");

// KEYS: the player, the all-time, today's and this week's sets.
// ARGV: id, now, posted score ('' for none), then for name, publicData and privateData a flag
// ('1': given) and the value, the largest level bonus, the shortest level time, the lifetime of
// today's set, the lifetime of this week's set.
const RedisScript kUpdateScript(std::string(kEntryLua) + R"lua(
local stored = redis.call('HMGET', KEYS[1], 'score', 'scoreAt')
if not stored[1] then
  return {'missing'}
end
local now = tonumber(ARGV[2])
local score = tonumber(stored[1])
local scoreAt = tonumber(stored[2])
local before = entry(scoreAt, ARGV[1])
if ARGV[3] ~= '' then
  local posted = tonumber(ARGV[3])
  if posted > score then
    -- The score bound: one largest level bonus per shortest level time, and one level more.
    local levels = math.max(0, now - scoreAt) / math.max(1, tonumber(ARGV[11]))
    if posted - score > tonumber(ARGV[10]) * (levels + 1) then
      return {'refused', stored[1], stored[2]}
    end
    score = posted
    scoreAt = now
  end
end
local fields = {'score', string.format('%d', score), 'scoreAt', string.format('%d', scoreAt),
                'updatedAt', ARGV[2]}
local members = {'name', 'publicData', 'privateData'}
for i = 1, 3 do
  if ARGV[2 + 2 * i] == '1' then
    table.insert(fields, members[i])
    table.insert(fields, ARGV[3 + 2 * i])
  end
end
redis.call('HSET', KEYS[1], unpack(fields))
if ARGV[3] ~= '' then
  local after = entry(scoreAt, ARGV[1])
  for i = 2, 4 do
    if after ~= before then
      redis.call('ZREM', KEYS[i], before)
    end
    redis.call('ZADD', KEYS[i], string.format('%d', -score), after)
  end
  redis.call('PEXPIRE', KEYS[3], ARGV[12])
  redis.call('PEXPIRE', KEYS[4], ARGV[13])
end
return {'done'}
)lua");

// KEYS: the table, the player. ARGV: id, 'around' or 'normal', limit, player key prefix.
// Answers the player's name, score, public and private data, rank (0: not in the table), the
// rank before the first row, then id, name, score and public data of each row.
const RedisScript kTopScript(std::string(kEntryLua) + R"lua(
local p = redis.call('HMGET', KEYS[2], 'name', 'score', 'publicData', 'privateData', 'scoreAt')
if not p[1] then
  return {'missing'}
end
local position = redis.call('ZRANK', KEYS[1], entry(p[5], ARGV[1]))
local rank = 0
if position then
  rank = position + 1
end
local total = redis.call('ZCARD', KEYS[1])
local limit = tonumber(ARGV[3])
local offset = 0
if ARGV[2] == 'around' then
  -- A player missing from the table stands, for this purpose, behind everyone.
  local at = rank
  if rank == 0 then
    at = total + 1
  end
  offset = math.max(0, math.min(at - 1 - math.floor(limit / 2), math.max(0, total - limit)))
end
local answer = {'done', p[1], p[2], p[3], p[4], rank, offset}
if limit > 0 then
  local rows = redis.call('ZRANGE', KEYS[1], offset, offset + limit - 1, 'WITHSCORES')
  for i = 1, #rows, 2 do
    local id = string.format('%d', tonumber(string.sub(rows[i], 18)))
    local row = redis.call('HMGET', ARGV[4] .. id, 'name', 'publicData')
    table.insert(answer, id)
    table.insert(answer, row[1] or '')
    table.insert(answer, rows[i + 1])
    table.insert(answer, row[2] or '')
  end
end
return answer
)lua");

int64_t IntegerAt(const RedisValue& value, size_t index) {
    return index < value.items.size() ? value.items[index].Integer().value_or(0) : 0;
}

std::string TextAt(const RedisValue& value, size_t index) {
    return index < value.items.size() ? value.items[index].Text() : std::string();
}

// id, app, name, score, publicData, privateData, scoreAt from `first` on.
PlayerRecord PlayerAt(const RedisValue& value, size_t first) {
    return {IntegerAt(value, first),     TextAt(value, first + 1), TextAt(value, first + 2),
            IntegerAt(value, first + 3), TextAt(value, first + 4), TextAt(value, first + 5),
            IntegerAt(value, first + 6)};
}

}  // namespace

std::unique_ptr<RedisScoreStore> RedisScoreStore::Open(const RedisAddress& address,
                                                       const LeaderboardConfig& config,
                                                       const ModuleContext& context,
                                                       std::string& error) {
    auto redis = Redis::Connect(address, std::chrono::seconds(2), error);
    if (!redis) {
        return nullptr;
    }
    const std::string check = context.Secret().KeyedHash("check", "");
    const RedisValue recorded = redis->Command({"SET", kKeyCheck, check, "NX", "GET"});
    if (!recorded.Ok()) {
        error = address.Url() + ": " + recorded.text;
        return nullptr;
    }
    if (recorded.kind == RedisValue::Kind::Text && recorded.text != check) {
        error = "the server's key is not the one the records in " + address.Url() +
                " were written with";
        return nullptr;
    }
    return std::unique_ptr<RedisScoreStore>(new RedisScoreStore(std::move(redis), config, context));
}

std::optional<RedisValue> RedisScoreStore::Answer(RedisValue value, const char* what) {
    if (value.Ok() && value.kind == RedisValue::Kind::Array && !value.items.empty()) {
        return value;
    }
    // One line a second at most: an outage fails every request, and the log would drown.
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    int64_t last = lastComplaintAt_.load();
    if (now - last >= 1000 && lastComplaintAt_.compare_exchange_strong(last, now)) {
        context_.Log(std::string(what) + " failed on " + redis_->Address().Url() + ": " +
                     (value.text.empty() ? "unexpected answer" : value.text));
    }
    return std::nullopt;
}

ScoreStore::Outcome RedisScoreStore::TakeLogin(const std::string& address, int64_t nowMillis,
                                               int64_t& retryAfterMillis) {
    if (config_.loginsPerMinute <= 0) {
        return Outcome::Done;
    }
    const RedisValue wait =
        redis_->Run(kAllowanceScript, {AllowanceKey("logins", address)},
                    {std::to_string(nowMillis), std::to_string(config_.loginsPerMinute)});
    const auto millis = wait.Integer();
    if (!millis) {
        Answer(wait, "counting a login");
        return Outcome::Failed;
    }
    retryAfterMillis = *millis;
    return *millis > 0 ? Outcome::Refused : Outcome::Done;
}

ScoreStore::Outcome RedisScoreStore::Login(const LoginAttempt& attempt, PlayerRecord& player,
                                           int64_t& retryAfterMillis) {
    const int64_t tokenKeptMillis = config_.tokenLifetime.count() + kExpiredTokenKeptMillis;
    const auto answer = Answer(
        redis_->Run(kLoginScript,
                    {DevicesKey(attempt.app), kNextPlayerId,
                     AllowanceKey("accounts", attempt.clientAddress)},
                    {attempt.deviceHash, attempt.tokenHash, std::to_string(attempt.nowMillis),
                     std::to_string(config_.accountsPerMinute), attempt.app,
                     std::to_string(tokenKeptMillis), std::to_string(kTokensKeptPerPlayer),
                     kPlayerPrefix, kTokenPrefix}),
        "a login");
    if (!answer) {
        return Outcome::Failed;
    }
    const std::string state = TextAt(*answer, 0);
    if (state == "refused") {
        retryAfterMillis = IntegerAt(*answer, 1);
        return Outcome::Refused;
    }
    if (state != "done") {
        return Outcome::Failed;
    }
    player = PlayerAt(*answer, 1);
    return Outcome::Done;
}

ScoreStore::Token RedisScoreStore::PlayerByTokenHash(const std::string& tokenHash,
                                                     int64_t nowMillis, PlayerRecord& player) {
    const auto answer = Answer(
        redis_->Run(kTokenScript, {kTokenPrefix + tokenHash}, {kPlayerPrefix}), "a token check");
    if (!answer) {
        return Token::Failed;
    }
    if (TextAt(*answer, 0) != "found") {
        return Token::Unknown;
    }
    if (nowMillis - IntegerAt(*answer, 1) >= config_.tokenLifetime.count()) {
        return Token::Expired;
    }
    player = PlayerAt(*answer, 2);
    return Token::Valid;
}

ScoreStore::Outcome RedisScoreStore::Update(const PlayerRecord& player, const RecordUpdate& update,
                                            int64_t nowMillis, const ScoreBound& bound,
                                            PlayerRecord& stored) {
    const std::string id = std::to_string(player.id);
    const std::string playerKey = kPlayerPrefix + id;
    const PeriodKeys keys = PeriodKeysAt(nowMillis);
    std::vector<std::string> args{id, std::to_string(nowMillis),
                                  update.score ? std::to_string(*update.score) : std::string()};
    for (const auto* member : {&update.name, &update.publicData, &update.privateData}) {
        args.push_back(*member ? "1" : "0");
        args.push_back(member->value_or(""));
    }
    args.push_back(std::to_string(bound.LargestLevelBonus()));
    args.push_back(std::to_string(bound.ShortestLevelMillis()));
    args.push_back(std::to_string(keys.dayEndsAt - nowMillis + kPastPeriodKeptMillis));
    args.push_back(std::to_string(keys.weekEndsAt - nowMillis + kPastPeriodKeptMillis));
    const auto answer =
        Answer(redis_->Run(kUpdateScript,
                           {playerKey, RanksKey(player.app, kAllTimePeriod),
                            RanksKey(player.app, keys.day), RanksKey(player.app, keys.week)},
                           args),
               "an update");
    if (!answer) {
        return Outcome::Failed;
    }
    const std::string state = TextAt(*answer, 0);
    if (state == "refused") {
        stored = player;
        stored.score = IntegerAt(*answer, 1);
        stored.scoreAt = IntegerAt(*answer, 2);
        return Outcome::Refused;
    }
    return state == "done" ? Outcome::Done : Outcome::Failed;
}

std::optional<TopList> RedisScoreStore::Top(const PlayerRecord& player, Period period, TopMode mode,
                                            int64_t limit, int64_t nowMillis) {
    const PeriodKeys keys = PeriodKeysAt(nowMillis);
    const std::string periodKey = period == Period::Today  ? keys.day
                                  : period == Period::Week ? keys.week
                                                           : std::string(kAllTimePeriod);
    const std::string id = std::to_string(player.id);
    const auto answer =
        Answer(redis_->Run(kTopScript, {RanksKey(player.app, periodKey), kPlayerPrefix + id},
                           {id, mode == TopMode::Around ? "around" : "normal",
                            std::to_string(limit), kPlayerPrefix}),
               "a top list");
    if (!answer || TextAt(*answer, 0) != "done") {
        return std::nullopt;
    }
    TopList list;
    list.currentUser = {
        player.id,          TextAt(*answer, 1), IntegerAt(*answer, 2), IntegerAt(*answer, 5),
        TextAt(*answer, 3), TextAt(*answer, 4)};
    const int64_t offset = IntegerAt(*answer, 6);
    constexpr size_t kFirstRow = 7;
    for (size_t at = kFirstRow; at + 3 < answer->items.size(); at += 4) {
        const int64_t rank = offset + static_cast<int64_t>(list.top.size()) + 1;
        list.top.push_back({IntegerAt(*answer, at),
                            TextAt(*answer, at + 1),
                            -IntegerAt(*answer, at + 2),
                            rank,
                            TextAt(*answer, at + 3),
                            {}});
    }
    return list;
}

}  // namespace server::leaderboard
