/*
 * Keeps players, tokens and ranked tables in Redis and runs each operation as one Lua script, so
 * several servers can share them without one's write falling between another's read and write. A
 * script mostly answers an array: a state word, then the record or rows. Answer checks that shape
 * and logs failures, OutcomeOf translates the word, and the rest is read by position, so a script
 * and its reader have to change together. Open comes first and ties the server's key to the stored
 * data.
 */
#include "server/leaderboard/redis_score_store.h"

#include <chrono>

#include "server/leaderboard/periods.h"
#include "server/leaderboard/synthetic_players.h"

namespace server::leaderboard {
namespace {

// Every key of the leaderboard starts with "leaderboard:", so it can share a Redis with others.
const std::string kPlayerPrefix = "leaderboard:player:";
// Completed with a token's hash. The entry holds the player id and the creation time, and Redis
// drops it by itself in the end.
const std::string kTokenPrefix = "leaderboard:token:";
// Completed with the app, as a map from player id to name. Names and public data sit outside the
// player's entry so that a top list can fetch many of them with one command.
const std::string kNamesPrefix = "leaderboard:names:";
const std::string kPublicPrefix = "leaderboard:public:";
// Completed with the app and a period key. These sorted sets hold negated scores, because Redis
// sorts upwards and by member among equals: position 0 is the highest score and, at a tie, the one
// reached first. A member is 16 digits of time, a colon and the id, which is why the top script
// cuts the id from character 18 on.
const std::string kRanksPrefix = "leaderboard:ranks:";
// One counter serves all apps, so a player id is unique across them.
const std::string kNextPlayerId = "leaderboard:next-player-id";
const std::string kKeyCheck = "leaderboard:key-check";

// Maps device hashes to player ids for one app, so the same device is a separate player in each
// app.
std::string DevicesKey(const std::string& app) {
    return "leaderboard:devices:" + app;
}
// One bucket per kind of use and client address. The app is not part of the key, so logins to
// different apps draw on the same allowance.
std::string AllowanceKey(const char* kind, const std::string& address) {
    return std::string("leaderboard:allowance:") + kind + ":" + address;
}

// What every script shares: the key prefixes, and the helpers below.
const std::string kCommonLua = "local PLAYER, TOKEN, NAMES, PUBLIC, RANKS = '" + kPlayerPrefix +
                               "', '" + kTokenPrefix + "', '" + kNamesPrefix + "', '" +
                               kPublicPrefix + "', '" + kRanksPrefix + "'\n" + R"lua(
-- A bucket of `capacity` uses a minute that refills evenly, as the in-memory limiter of one
-- process does; answers 0 when a use was taken, else the milliseconds until one is back.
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

-- The player id of a token, or nil and why not.
local function caller(tokenKey, now, lifetime)
  local t = redis.call('HMGET', tokenKey, 'player', 'createdAt')
  if not t[1] then
    return nil, 'unknown'
  end
  if now - tonumber(t[2]) >= lifetime then
    return nil, 'expired'
  end
  return t[1]
end

-- id, app, name, score, public data, private data, when the score was reached; nil for none.
local function record(id)
  local p = redis.call('HMGET', PLAYER .. id, 'app', 'score', 'privateData', 'scoreAt')
  if not p[1] then
    return nil
  end
  local name = redis.call('HGET', NAMES .. p[1], id) or ''
  local public = redis.call('HGET', PUBLIC .. p[1], id) or ''
  return {id, p[1], name, p[2], public, p[3], p[4]}
end

-- The member of a player in a table: reached time and id, zero-padded, so that members of
-- equal scores sort by time and then by id.
local function entry(reachedAt, id)
  return string.format('%016d:%019d', math.max(0, tonumber(reachedAt)), tonumber(id))
end
)lua";

// KEYS: the bucket. ARGV: now, uses per minute.
const RedisScript kAllowanceScript(kCommonLua + R"lua(
return take(KEYS[1], tonumber(ARGV[1]), tonumber(ARGV[2]))
)lua");

// KEYS: devices of the app, next player id, the address's login and new-account buckets.
// ARGV: device hash, token hash, now, logins per minute, new accounts per minute, app, token
// key lifetime, tokens kept per player.
const RedisScript kLoginScript(kCommonLua + R"lua(
local now = ARGV[3]
local logins = tonumber(ARGV[4])
if logins > 0 then
  local wait = take(KEYS[3], tonumber(now), logins)
  if wait > 0 then
    return {'too-many-logins', wait}
  end
end
local app = ARGV[6]
local id = redis.call('HGET', KEYS[1], ARGV[1])
if id then
  redis.call('HSET', PLAYER .. id, 'lastLoginAt', now)
else
  local accounts = tonumber(ARGV[5])
  if accounts > 0 then
    local wait = take(KEYS[4], tonumber(now), accounts)
    if wait > 0 then
      return {'refused', wait}
    end
  end
  id = string.format('%d', redis.call('INCR', KEYS[2]))
  redis.call('HSET', PLAYER .. id, 'app', app, 'device', ARGV[1], 'privateData', '',
             'score', '0', 'scoreAt', now, 'createdAt', now, 'updatedAt', now,
             'lastLoginAt', now)
  redis.call('HSET', NAMES .. app, id, '')
  redis.call('HSET', PUBLIC .. app, id, '')
  redis.call('HSET', KEYS[1], ARGV[1], id)
end
local token = TOKEN .. ARGV[2]
redis.call('HSET', token, 'player', id, 'createdAt', now)
redis.call('PEXPIRE', token, ARGV[7])
local tokens = PLAYER .. id .. ':tokens'
local kept = tonumber(ARGV[8])
redis.call('LPUSH', tokens, ARGV[2])
for _, old in ipairs(redis.call('LRANGE', tokens, kept, -1)) do
  redis.call('DEL', TOKEN .. old)
end
redis.call('LTRIM', tokens, 0, kept - 1)
redis.call('PEXPIRE', tokens, ARGV[7])
return {'done', unpack(record(id))}
)lua");

// KEYS: the token. ARGV: now, token lifetime.
const RedisScript kTokenScript(kCommonLua + R"lua(
local id, why = caller(KEYS[1], tonumber(ARGV[1]), tonumber(ARGV[2]))
if not id then
  return {why}
end
local r = record(id)
if not r then
  return {'unknown'}
end
return {'done', unpack(r)}
)lua");

// KEYS: the token. ARGV: now, token lifetime, posted score ('' for none), then for name,
// publicData and privateData a flag ('1': given) and the value, the largest level bonus, the
// shortest level time, today's and this week's period keys and how long each set is kept.
const RedisScript kUpdateScript(kCommonLua + R"lua(
local now = tonumber(ARGV[1])
local id, why = caller(KEYS[1], now, tonumber(ARGV[2]))
if not id then
  return {why}
end
local player = PLAYER .. id
local stored = redis.call('HMGET', player, 'app', 'score', 'scoreAt')
if not stored[1] then
  return {'unknown'}
end
local app = stored[1]
local score = tonumber(stored[2])
local scoreAt = tonumber(stored[3])
local before = entry(scoreAt, id)
if ARGV[3] ~= '' then
  local posted = tonumber(ARGV[3])
  if posted > score then
    -- The score bound: one largest level bonus per shortest level time, and one level more.
    local levels = math.max(0, now - scoreAt) / math.max(1, tonumber(ARGV[11]))
    if posted - score > tonumber(ARGV[10]) * (levels + 1) then
      return {'refused', id, app, stored[2], stored[3]}
    end
    score = posted
    scoreAt = now
  end
end
local fields = {'score', string.format('%d', score), 'scoreAt', string.format('%d', scoreAt),
                'updatedAt', ARGV[1]}
if ARGV[8] == '1' then
  table.insert(fields, 'privateData')
  table.insert(fields, ARGV[9])
end
redis.call('HSET', player, unpack(fields))
if ARGV[4] == '1' then
  redis.call('HSET', NAMES .. app, id, ARGV[5])
end
if ARGV[6] == '1' then
  redis.call('HSET', PUBLIC .. app, id, ARGV[7])
end
if ARGV[3] ~= '' then
  local after = entry(scoreAt, id)
  local sets = {RANKS .. app .. ':all', RANKS .. app .. ':' .. ARGV[12],
                RANKS .. app .. ':' .. ARGV[13]}
  for _, set in ipairs(sets) do
    if after ~= before then
      redis.call('ZREM', set, before)
    end
    redis.call('ZADD', set, string.format('%d', -score), after)
  end
  redis.call('PEXPIRE', sets[2], ARGV[14])
  redis.call('PEXPIRE', sets[3], ARGV[15])
end
return {'done', id, app, stored[2], stored[3]}
)lua");

// KEYS: the token. ARGV: now, token lifetime, app, period key, 'around' or 'normal', limit.
// Answers the player's record, its rank (0: not in the table), the rank before the first row,
// then id, name, score and public data of each row.
const RedisScript kTopScript(kCommonLua + R"lua(
local id, why = caller(KEYS[1], tonumber(ARGV[1]), tonumber(ARGV[2]))
if not id then
  return {why}
end
local me = record(id)
if not me then
  return {'unknown'}
end
local app = me[2]
if app ~= ARGV[3] then
  return {'refused'}
end
local set = RANKS .. app .. ':' .. ARGV[4]
local position = redis.call('ZRANK', set, entry(me[7], id))
local rank = 0
if position then
  rank = position + 1
end
local total = redis.call('ZCARD', set)
local limit = tonumber(ARGV[6])
local offset = 0
if ARGV[5] == 'around' then
  -- A player missing from the table stands, for this purpose, behind everyone.
  local at = rank
  if rank == 0 then
    at = total + 1
  end
  offset = math.max(0, math.min(at - 1 - math.floor(limit / 2), math.max(0, total - limit)))
end
local answer = {'done', me[1], me[2], me[3], me[4], me[5], me[6], me[7], rank, offset}
if limit > 0 then
  local rows = redis.call('ZRANGE', set, offset, offset + limit - 1, 'WITHSCORES')
  -- Names and public data a few hundred at a time: Lua unpacks only so many values at once.
  for first = 1, #rows, 1000 do
    local last = math.min(#rows, first + 999)
    local ids = {}
    for i = first, last, 2 do
      table.insert(ids, string.format('%d', tonumber(string.sub(rows[i], 18))))
    end
    local names = redis.call('HMGET', NAMES .. app, unpack(ids))
    local publics = redis.call('HMGET', PUBLIC .. app, unpack(ids))
    for k, row in ipairs(ids) do
      table.insert(answer, row)
      table.insert(answer, names[k] or '')
      table.insert(answer, rows[first + 2 * k - 1])
      table.insert(answer, publics[k] or '')
    end
  end
end
return answer
)lua");

// KEYS: devices of the app, next player id. ARGV: app, today's and this week's period keys
// and how long each set is kept, then for each player its device hash, name, public data,
// score, when it was reached and the tables it enters besides all time ('d' today, 'w' this
// week). A player made before keeps its name and public data; its score is set again.
const RedisScript kSeedScript(kCommonLua + R"lua(
local app = ARGV[1]
for i = 6, #ARGV, 6 do
  local device, score, at, enter = ARGV[i], ARGV[i + 3], ARGV[i + 4], ARGV[i + 5]
  local id = redis.call('HGET', KEYS[1], device)
  local before = nil
  if id then
    before = entry(redis.call('HGET', PLAYER .. id, 'scoreAt'), id)
    redis.call('HSET', PLAYER .. id, 'score', score, 'scoreAt', at)
  else
    id = string.format('%d', redis.call('INCR', KEYS[2]))
    redis.call('HSET', PLAYER .. id, 'app', app, 'device', device, 'privateData', '',
               'score', score, 'scoreAt', at, 'createdAt', at, 'updatedAt', at,
               'lastLoginAt', at)
    redis.call('HSET', NAMES .. app, id, ARGV[i + 1])
    redis.call('HSET', PUBLIC .. app, id, ARGV[i + 2])
    redis.call('HSET', KEYS[1], device, id)
  end
  local after = entry(at, id)
  local sets = {RANKS .. app .. ':all'}
  if string.find(enter, 'w', 1, true) then
    table.insert(sets, RANKS .. app .. ':' .. ARGV[3])
  end
  if string.find(enter, 'd', 1, true) then
    table.insert(sets, RANKS .. app .. ':' .. ARGV[2])
  end
  for _, set in ipairs(sets) do
    if before and before ~= after then
      redis.call('ZREM', set, before)
    end
    redis.call('ZADD', set, string.format('%d', -tonumber(score)), after)
  end
end
redis.call('PEXPIRE', RANKS .. app .. ':' .. ARGV[2], ARGV[4])
redis.call('PEXPIRE', RANKS .. app .. ':' .. ARGV[3], ARGV[5])
return {'done'}
)lua");

// A missing item and one that is no integer both read as 0, so a short answer is not read past its
// end, but the caller cannot tell it from a real zero.
int64_t IntegerAt(const RedisValue& value, size_t index) {
    return index < value.items.size() ? value.items[index].Integer().value_or(0) : 0;
}

std::string TextAt(const RedisValue& value, size_t index) {
    return index < value.items.size() ? value.items[index].Text() : std::string();
}

// id, app, name, score, publicData, privateData, scoreAt from `first` on.
PlayerRecord PlayerAt(const RedisValue& value, size_t first) {
    // The order is that of the array the scripts' record function builds. Callers pass 1 for the
    // first position, since item 0 is the state word.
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
    // The input is fixed, so the result differs only with the key and can be compared between
    // servers.
    const std::string check = context.Secret().KeyedHash("check", "");
    // NX writes only when nothing is recorded, and GET returns what was there before. Being one
    // command, it lets just one of two servers starting at the same moment record its value, while
    // the other gets that value back to compare.
    const RedisValue recorded = redis->Command({"SET", kKeyCheck, check, "NX", "GET"});
    if (!recorded.Ok()) {
        error = address.Url() + ": " + recorded.text;
        return nullptr;
    }
    // An answer without text means that this start recorded the value. A text comes from an
    // earlier start and has to match, as hashes made with another key would not find the players
    // stored under the old ones.
    if (recorded.kind == RedisValue::Kind::Text && recorded.text != check) {
        error = "the server's key is not the one the records in " + address.Url() +
                " were written with";
        return nullptr;
    }
    return std::unique_ptr<RedisScoreStore>(new RedisScoreStore(std::move(redis), config, context));
}

// Passes on an array with at least one item. Anything else, an error or an answer of another
// shape, becomes an empty optional and a log line, which callers turn into Outcome::Failed. The
// text in `what` names the operation in that line.
std::optional<RedisValue> RedisScoreStore::Answer(RedisValue value, const char* what) {
    if (value.Ok() && value.kind == RedisValue::Kind::Array && !value.items.empty()) {
        return value;
    }
    // One line a second at most: an outage fails every request, and the log would drown.
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    // Threads failing together may read the same old time, but only one wins the exchange and
    // logs. With a last complaint at 5000, a failure at 5999 stays silent and one at 6000 is
    // written. The steady clock keeps a change of the system time from upsetting this.
    int64_t last = lastComplaintAt_.load();
    if (now - last >= 1000 && lastComplaintAt_.compare_exchange_strong(last, now)) {
        context_.Log(std::string(what) + " failed on " + redis_->Address().Url() + ": " +
                     (value.text.empty() ? "unexpected answer" : value.text));
    }
    return std::nullopt;
}

// The word "refused" has a meaning per script: the allowance for new accounts is used up, a score
// is above the bound, or the token belongs to another app. A word not listed here counts as
// failed.
ScoreStore::Outcome RedisScoreStore::OutcomeOf(const RedisValue& answer) {
    const std::string state = TextAt(answer, 0);
    if (state == "done") {
        return Outcome::Done;
    }
    if (state == "unknown") {
        return Outcome::UnknownToken;
    }
    if (state == "expired") {
        return Outcome::ExpiredToken;
    }
    if (state == "refused") {
        return Outcome::Refused;
    }
    return state == "too-many-logins" ? Outcome::TooManyLogins : Outcome::Failed;
}

// Takes one use from an address's login bucket without logging anyone in. The login script draws
// on the same bucket, so both kinds of use add up.
ScoreStore::Outcome RedisScoreStore::TakeLogin(const std::string& address, int64_t nowMillis,
                                               int64_t& retryAfterMillis) {
    // A lifted limit costs no call to Redis, and it keeps a capacity of 0 from the script, which
    // divides by it.
    if (config_.loginsPerMinute <= 0) {
        return Outcome::Done;
    }
    // The bucket refills evenly. At 60 a minute a whole use returns every second, so with 0.25 of
    // one left the script answers 750 milliseconds. Its key may expire after an idle minute,
    // because the bucket is full again by then.
    const RedisValue wait =
        redis_->Run(kAllowanceScript, {AllowanceKey("logins", address)},
                    {std::to_string(nowMillis), std::to_string(config_.loginsPerMinute)});
    // This script answers a bare number instead of an array. Answer is called only when there is
    // none, for its log line, and its result is not needed.
    const auto millis = wait.Integer();
    if (!millis) {
        Answer(wait, "counting a login");
        return Outcome::Failed;
    }
    retryAfterMillis = *millis;
    return *millis > 0 ? Outcome::TooManyLogins : Outcome::Done;
}

// Finds the device's player or makes one, and stores the new token in the same script. The login
// allowance is taken first and the one for accounts only when the device is unknown, so a refused
// newcomer has used up a login but leaves no player or token.
ScoreStore::Outcome RedisScoreStore::Login(const LoginAttempt& attempt, PlayerRecord& player,
                                           int64_t& retryAfterMillis) {
    // The key outlives the token's validity, so a late request still hears that the token has
    // expired. Once Redis has dropped the key, the token is merely unknown.
    const int64_t tokenKeptMillis = config_.tokenLifetime.count() + kExpiredTokenKeptMillis;
    // The script reads its keys and arguments by number, so their order here is fixed. A player's
    // token list has the newest in front, and those beyond the kept number are deleted: if three
    // were kept, a fourth login would remove the oldest.
    const auto answer = Answer(
        redis_->Run(
            kLoginScript,
            {DevicesKey(attempt.app), kNextPlayerId, AllowanceKey("logins", attempt.clientAddress),
             AllowanceKey("accounts", attempt.clientAddress)},
            {attempt.deviceHash, attempt.tokenHash, std::to_string(attempt.nowMillis),
             std::to_string(config_.loginsPerMinute), std::to_string(config_.accountsPerMinute),
             attempt.app, std::to_string(tokenKeptMillis), std::to_string(kTokensKeptPerPlayer)}),
        "a login");
    if (!answer) {
        return Outcome::Failed;
    }
    const Outcome outcome = OutcomeOf(*answer);
    // Both answers carry the wait in milliseconds as item 1. With any other outcome the caller's
    // value stays as it was.
    if (outcome == Outcome::Refused || outcome == Outcome::TooManyLogins) {
        retryAfterMillis = IntegerAt(*answer, 1);
    } else if (outcome == Outcome::Done) {
        player = PlayerAt(*answer, 1);
    }
    return outcome;
}

// The script judges a token's age by the lifetime configured now, not by the key's own expiry, so
// a shorter setting also ends tokens already handed out. A token exactly as old as the lifetime
// has expired. The player is filled only on success.
ScoreStore::Outcome RedisScoreStore::PlayerByTokenHash(const std::string& tokenHash,
                                                       int64_t nowMillis, PlayerRecord& player) {
    const auto answer = Answer(
        redis_->Run(kTokenScript, {kTokenPrefix + tokenHash},
                    {std::to_string(nowMillis), std::to_string(config_.tokenLifetime.count())}),
        "a token check");
    if (!answer) {
        return Outcome::Failed;
    }
    const Outcome outcome = OutcomeOf(*answer);
    if (outcome == Outcome::Done) {
        player = PlayerAt(*answer, 1);
    }
    return outcome;
}

// The script finds the token's player, tests a higher score against the bound, writes the given
// members and moves the player in the three tables. A refused score writes nothing, not even the
// other members sent with it. On success as on refusal, `stored` receives the score and its time
// from before the update.
ScoreStore::Outcome RedisScoreStore::Update(const std::string& tokenHash,
                                            const RecordUpdate& update, int64_t nowMillis,
                                            const ScoreBound& bound, PlayerRecord& stored) {
    const PeriodKeys keys = PeriodKeysAt(nowMillis);
    // An empty score argument means that none was posted, and the tables are then left alone. A
    // posted score that is no rise keeps the record, yet still enters the stored best into today's
    // and this week's tables.
    std::vector<std::string> args{std::to_string(nowMillis),
                                  std::to_string(config_.tokenLifetime.count()),
                                  update.score ? std::to_string(*update.score) : std::string()};
    // Each text takes two arguments, a flag and a value, because the value alone could not tell a
    // text set to empty from one left out. The loop's order has to match the positions 4 to 9 in
    // the script.
    for (const auto* member : {&update.name, &update.publicData, &update.privateData}) {
        args.push_back(*member ? "1" : "0");
        args.push_back(member->value_or(""));
    }
    // A score may rise by one largest bonus per shortest level time since its last rise, and by
    // one bonus more. With a bonus of 500 and 20000 milliseconds a level, a player whose last rise
    // was 60000 milliseconds ago may gain 500 * (3 + 1) = 2000.
    args.push_back(std::to_string(bound.LargestLevelBonus()));
    args.push_back(std::to_string(bound.ShortestLevelMillis()));
    args.push_back(keys.day);
    args.push_back(keys.week);
    // Redis counts an expiry from now, so it is the rest of the period plus the time a past table
    // is kept. Each later score sets it again to the same end. The table for all time gets no
    // expiry.
    args.push_back(std::to_string(keys.dayEndsAt - nowMillis + kPastPeriodKeptMillis));
    args.push_back(std::to_string(keys.weekEndsAt - nowMillis + kPastPeriodKeptMillis));
    const auto answer =
        Answer(redis_->Run(kUpdateScript, {kTokenPrefix + tokenHash}, args), "an update");
    if (!answer) {
        return Outcome::Failed;
    }
    const Outcome outcome = OutcomeOf(*answer);
    // This answer is shorter than a full record, so it is read item by item; the name and the data
    // in `stored` are not touched.
    if (outcome == Outcome::Done || outcome == Outcome::Refused) {
        stored.id = IntegerAt(*answer, 1);
        stored.app = TextAt(*answer, 2);
        stored.score = IntegerAt(*answer, 3);
        stored.scoreAt = IntegerAt(*answer, 4);
    }
    return outcome;
}

// Reads one table on behalf of the token's player, who has to belong to the app asked for. The
// player's own row is looked up by its exact member, time and id, and a player without one gets
// rank 0.
ScoreStore::Outcome RedisScoreStore::Top(const std::string& tokenHash, const std::string& app,
                                         Period period, TopMode mode, int64_t limit,
                                         int64_t nowMillis, TopList& list) {
    const PeriodKeys keys = PeriodKeysAt(nowMillis);
    // The last part of the table's key, which has to equal what the update script writes; that
    // script spells out "all" by itself.
    const std::string periodKey = period == Period::Today  ? keys.day
                                  : period == Period::Week ? keys.week
                                                           : std::string(kAllTimePeriod);
    // Around the player, the window starts at rank - 1 - limit / 2, held between 0 and total -
    // limit. With 100 rows and a limit of 10, rank 50 gives offset 44 and ranks 45 to 54, while
    // rank 98 gives offset 90 and the last ten rows. A player missing from the table is treated as
    // rank 101.
    const auto answer =
        Answer(redis_->Run(kTopScript, {kTokenPrefix + tokenHash},
                           {std::to_string(nowMillis),
                            std::to_string(config_.tokenLifetime.count()), app, periodKey,
                            mode == TopMode::Around ? "around" : "normal", std::to_string(limit)}),
               "a top list");
    if (!answer) {
        return Outcome::Failed;
    }
    const Outcome outcome = OutcomeOf(*answer);
    if (outcome != Outcome::Done) {
        return outcome;
    }
    const PlayerRecord me = PlayerAt(*answer, 1);
    // Filled only after success; clearing it first drops the rows of an earlier use, which would
    // also shift the ranks counted below.
    list = {};
    list.currentUser = {me.id,         me.name,       me.score, IntegerAt(*answer, 8),
                        me.publicData, me.privateData};
    const int64_t offset = IntegerAt(*answer, 9);
    constexpr size_t kFirstRow = 10;
    // A row is four items, and the test on at + 3 leaves out an incomplete one at the end.
    for (size_t at = kFirstRow; at + 3 < answer->items.size(); at += 4) {
        // The rank is the position in the table, so equal scores get different ranks. With offset
        // 44 the first row is rank 45.
        const int64_t rank = offset + static_cast<int64_t>(list.top.size()) + 1;
        // The third item is the negated score of the sorted set and is turned back here. Private
        // data stays empty, since the rows belong to other players too.
        list.top.push_back({IntegerAt(*answer, at),
                            TextAt(*answer, at + 1),
                            -IntegerAt(*answer, at + 2),
                            rank,
                            TextAt(*answer, at + 3),
                            {}});
    }
    return Outcome::Done;
}

// Players are found again by their device hash, so seeding a second time sets their scores anew
// instead of adding more of them. Each batch is a script of its own, and those done before a
// failure stay in Redis.
bool RedisScoreStore::Seed(const ServerSecret& secret, const std::string& app, int64_t count,
                           int64_t nowMillis, std::string& error) {
    const PeriodKeys keys = PeriodKeysAt(nowMillis);
    // A few hundred players a script, so no one script holds Redis up for long.
    constexpr int64_t kBatch = 500;
    // With 1200 players the batches start at 0, 500 and 1000, and the last one holds 200.
    for (int64_t first = 0; first < count; first += kBatch) {
        // These five come once per batch; the script expects the first player at argument 6.
        std::vector<std::string> args{
            app, keys.day, keys.week,
            std::to_string(keys.dayEndsAt - nowMillis + kPastPeriodKeptMillis),
            std::to_string(keys.weekEndsAt - nowMillis + kPastPeriodKeptMillis)};
        for (int64_t i = first; i < std::min(count, first + kBatch); ++i) {
            const SyntheticPlayer p = SyntheticPlayerAt(i, nowMillis);
            const PeriodKeys at = PeriodKeysAt(p.reachedAt);
            // A score reached today gives "-wd", one from earlier this week "-w", and an older one
            // "-", which enters the table for all time only.
            std::string enter = "-";
            enter += at.week == keys.week ? "w" : "";
            enter += at.day == keys.day ? "d" : "";
            // Six arguments per player, in step with the stride of the script's loop.
            args.insert(args.end(), {SyntheticDeviceHash(secret, i), p.name, p.publicData,
                                     std::to_string(p.score), std::to_string(p.reachedAt), enter});
        }
        const RedisValue answer = redis_->Run(kSeedScript, {DevicesKey(app), kNextPlayerId}, args);
        // Checked here and not through Answer, because a failed seeding has to reach the caller's
        // error and stop the start, not just the log.
        if (!answer.Ok() || TextAt(answer, 0) != "done") {
            error = "seeding players in " + redis_->Address().Url() + ": " +
                    (answer.text.empty() ? "unexpected answer" : answer.text);
            return false;
        }
    }
    return true;
}

}  // namespace server::leaderboard
