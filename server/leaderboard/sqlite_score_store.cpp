/*
 * Keeps players, token hashes and ranked scores in SQLite. Login finds or creates a player and
 * stores a token hash; Update, Top and PlayerByTokenHash turn such a hash back into the player
 * through FindToken, under the database lock they hold. Login and Update write inside a
 * Transaction and commit as their last database step, so an early return commits nothing. The
 * players row holds the best score, which Update copies into the all-time, day and week rows that
 * Top ranks and pages. Two remembered day keys keep the clean-ups of old tokens and past periods
 * from running on every call.
 */
#include "server/leaderboard/sqlite_score_store.h"

#include <algorithm>
#include <utility>

#include "server/leaderboard/name_filter.h"
#include "server/leaderboard/periods.h"
#include "server/leaderboard/synthetic_players.h"

namespace server::leaderboard {
namespace {

// The tables as the first release made them; later steps change them from there, so a
// database of any age ends in the same shape.
constexpr const char* kFirstSchema = R"sql(
CREATE TABLE IF NOT EXISTS players (
  id            INTEGER PRIMARY KEY,
  app           TEXT NOT NULL,
  device_id     TEXT NOT NULL,
  name          TEXT NOT NULL DEFAULT '',
  public_data   TEXT NOT NULL DEFAULT '',
  private_data  TEXT NOT NULL DEFAULT '',
  score         INTEGER NOT NULL DEFAULT 0,
  score_at      INTEGER NOT NULL,
  created_at    INTEGER NOT NULL,
  updated_at    INTEGER NOT NULL,
  last_login_at INTEGER NOT NULL,
  UNIQUE (app, device_id)
);
CREATE TABLE IF NOT EXISTS tokens (
  hash       TEXT PRIMARY KEY,
  player_id  INTEGER NOT NULL REFERENCES players(id),
  created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS tokens_by_player ON tokens (player_id);
CREATE TABLE IF NOT EXISTS scores (
  app        TEXT NOT NULL,
  period     TEXT NOT NULL,
  player_id  INTEGER NOT NULL REFERENCES players(id),
  score      INTEGER NOT NULL,
  reached_at INTEGER NOT NULL,
  PRIMARY KEY (app, period, player_id)
);
CREATE INDEX IF NOT EXISTS scores_by_rank ON scores (app, period, score DESC, reached_at, player_id);
)sql";

// Rewrites every row of `table`'s `column` through `change`; rows read first, then written,
// so the scan never meets a row it already changed.
bool RewriteColumn(Database& db, const std::string& select, const std::string& update,
                   const std::function<std::optional<std::string>(const std::string&)>& change,
                   std::string& error) {
    std::vector<std::pair<int64_t, std::string>> rows;
    {
        // The inner block ends this statement before the first UPDATE is prepared. The SELECT must
        // give the id as column 0 and the text as column 1.
        Statement read = db.Prepare(select.c_str());
        int rc = SQLITE_OK;
        while ((rc = read.Step()) == SQLITE_ROW) {
            rows.emplace_back(read.Int64At(0), read.TextAt(1));
        }
        // The loop stops on anything but a row, and only SQLITE_DONE means the scan was complete;
        // after a read error no row has been changed yet.
        if (rc != SQLITE_DONE) {
            error = db.LastError();
            return false;
        }
    }
    for (const auto& [id, value] : rows) {
        const auto changed = change(value);
        // An empty result leaves the row as it is, and an unchanged value costs no write.
        if (!changed || *changed == value) {
            continue;
        }
        Statement write = db.Prepare(update.c_str());
        if (!write.Bind(1, id).Bind(2, *changed).Run()) {
            error = db.LastError();
            return false;
        }
    }
    return true;
}

// ReadPlayer reads these columns by index, 0 to 6, so the two must change together. The trailing
// space lets a WHERE clause be appended.
constexpr const char* kPlayerColumns =
    "SELECT id, app, name, score, public_data, private_data, score_at FROM players ";

PlayerRecord ReadPlayer(const Statement& s) {
    return {s.Int64At(0), s.TextAt(1), s.TextAt(2), s.Int64At(3),
            s.TextAt(4),  s.TextAt(5), s.Int64At(6)};
}

}  // namespace

std::vector<Migration> SqliteScoreStore::Migrations() {
    // The SQL texts of the rewrites live as long as the statement cache: static.
    static const std::string selectDevices = "SELECT id, device_hash FROM players";
    static const std::string updateDevice = "UPDATE players SET device_hash = ?2 WHERE id = ?1";
    static const std::string selectNames = "SELECT id, name FROM players";
    static const std::string updateName = "UPDATE players SET name = ?2 WHERE id = ?1";
    return {
        Migration::Sql("players, tokens and score tables", kFirstSchema),
        {"device identifiers kept only as keyed hashes",
         [](ModuleContext& context, std::string& error) {
             Database& db = context.Db();
             // The rename comes first because both device queries already use the name
             // device_hash. Hashing a hash again would lose the match with logins, so this step
             // may run only once per database; on a second run the rename fails, as device_id no
             // longer exists, and nothing is rewritten.
             if (!db.Exec("ALTER TABLE players RENAME COLUMN device_id TO device_hash")) {
                 error = db.LastError();
                 return false;
             }
             const ServerSecret& secret = context.Secret();
             return RewriteColumn(
                 db, selectDevices, updateDevice,
                 [&secret](const std::string& id) { return DeviceHash(secret, id); }, error);
         }},
        {"stored names in their safe form",
         [](ModuleContext& context, std::string& error) {
             return RewriteColumn(context.Db(), selectNames, updateName, CleanName, error);
         }},
    };
}

// Empty both when the id has no row and when the read fails; the callers answer Failed in either
// case.
std::optional<PlayerRecord> SqliteScoreStore::PlayerById(int64_t id) {
    static const std::string sql = std::string(kPlayerColumns) + "WHERE id = ?1";
    Statement s = db_.Prepare(sql.c_str());
    s.Bind(1, id);
    if (s.Step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return ReadPlayer(s);
}

void SqliteScoreStore::DropExpiredTokens(int64_t nowMillis) {
    // Once a day is enough: an expired token is refused whether or not its row is gone.
    const std::string day = PeriodKeysAt(nowMillis).day;
    if (day == tokensSweptOn_) {
        return;
    }
    Statement s = db_.Prepare("DELETE FROM tokens WHERE created_at <= ?1");
    // The edge is the same as in FindToken: with a lifetime of 1000 and the time at 5000, a token
    // made at 4000 counts as expired in both. The day is remembered only when the DELETE ran, so a
    // failed sweep is tried again at the next login.
    if (s.Bind(1, nowMillis - tokenLifetime_).Run()) {
        tokensSweptOn_ = day;
    }
}

SqliteScoreStore::Outcome SqliteScoreStore::TakeLogin(const std::string& address, int64_t nowMillis,
                                                      int64_t& retryAfterMillis) {
    return logins_.Allow(address, nowMillis, &retryAfterMillis) ? Outcome::Done
                                                                : Outcome::TooManyLogins;
}

// `player` is written only after the commit succeeded, so on any other outcome the caller's object
// is unchanged.
SqliteScoreStore::Outcome SqliteScoreStore::Login(const LoginAttempt& attempt, PlayerRecord& player,
                                                  int64_t& retryAfterMillis) {
    const std::string& app = attempt.app;
    const std::string& deviceHash = attempt.deviceHash;
    const std::string& tokenHash = attempt.tokenHash;
    const int64_t nowMillis = attempt.nowMillis;
    // Checked before the lock and the transaction, so an address past its allowance costs no
    // database work.
    if (TakeLogin(attempt.clientAddress, nowMillis, retryAfterMillis) != Outcome::Done) {
        return Outcome::TooManyLogins;
    }
    auto lock = db_.Lock();
    // Declared after the lock, so it is destroyed first and the transaction ends while the lock is
    // still held.
    Transaction tx(db_);
    if (!tx.Ok()) {
        return Outcome::Failed;
    }
    // 0 serves as "not found", so no stored player may have the id 0.
    int64_t playerId = 0;
    {
        Statement find = db_.Prepare("SELECT id FROM players WHERE app = ?1 AND device_hash = ?2");
        find.Bind(1, app).Bind(2, deviceHash);
        const int rc = find.Step();
        if (rc == SQLITE_ROW) {
            playerId = find.Int64At(0);
        } else if (rc != SQLITE_DONE) {
            return Outcome::Failed;
        }
    }
    if (playerId == 0) {
        // Only a device without a player draws on this allowance; repeated logins of a known
        // device leave it alone.
        if (!accounts_.Allow(attempt.clientAddress, nowMillis, &retryAfterMillis)) {
            return Outcome::Refused;
        }
        // Name, data and score take the schema's defaults, empty and 0. score_at starts at the
        // creation time, so the bound on the first posted score counts from when the account was
        // made.
        Statement insert = db_.Prepare(
            "INSERT INTO players (app, device_hash, score_at, created_at, updated_at, "
            "last_login_at) VALUES (?1, ?2, ?3, ?3, ?3, ?3)");
        if (!insert.Bind(1, app).Bind(2, deviceHash).Bind(3, nowMillis).Run()) {
            return Outcome::Failed;
        }
        playerId = db_.LastInsertId();
    } else {
        Statement touch = db_.Prepare("UPDATE players SET last_login_at = ?2 WHERE id = ?1");
        if (!touch.Bind(1, playerId).Bind(2, nowMillis).Run()) {
            return Outcome::Failed;
        }
    }
    {
        Statement addToken =
            db_.Prepare("INSERT INTO tokens (hash, player_id, created_at) VALUES (?1, ?2, ?3)");
        // The hash is the primary key, so a hash already stored makes the insert, and with it the
        // login, fail.
        if (!addToken.Bind(1, tokenHash).Bind(2, playerId).Bind(3, nowMillis).Run()) {
            return Outcome::Failed;
        }
    }
    {
        // Runs after the insert so that the new token is among those kept. A new row gets a rowid
        // above those present, so descending rowid means newest first: with nine tokens, the
        // oldest one goes.
        Statement prune = db_.Prepare(
            "DELETE FROM tokens WHERE player_id = ?1 AND rowid NOT IN "
            "(SELECT rowid FROM tokens WHERE player_id = ?1 ORDER BY rowid DESC LIMIT ?2)");
        if (!prune.Bind(1, playerId).Bind(2, kTokensKeptPerPlayer).Run()) {
            return Outcome::Failed;
        }
    }
    DropExpiredTokens(nowMillis);
    // Read back inside the transaction, so a new player is returned with the defaults the schema
    // filled in.
    auto found = PlayerById(playerId);
    if (!found || !tx.Commit()) {
        return Outcome::Failed;
    }
    player = std::move(*found);
    return Outcome::Done;
}

// The caller must hold the database lock. An expired token answers ExpiredToken while its row
// exists and UnknownToken once DropExpiredTokens or the pruning in Login has removed it.
SqliteScoreStore::Outcome SqliteScoreStore::FindToken(const std::string& tokenHash,
                                                      int64_t nowMillis, PlayerRecord& player) {
    int64_t playerId = 0;
    {
        Statement s = db_.Prepare("SELECT player_id, created_at FROM tokens WHERE hash = ?1");
        s.Bind(1, tokenHash);
        const int rc = s.Step();
        if (rc != SQLITE_ROW) {
            return rc == SQLITE_DONE ? Outcome::UnknownToken : Outcome::Failed;
        }
        if (nowMillis - s.Int64At(1) >= tokenLifetime_) {
            return Outcome::ExpiredToken;
        }
        playerId = s.Int64At(0);
    }
    auto found = PlayerById(playerId);
    // The token row was found, so a player that cannot be read is a store failure, not an unknown
    // token.
    if (!found) {
        return Outcome::Failed;
    }
    player = std::move(*found);
    return Outcome::Done;
}

SqliteScoreStore::Outcome SqliteScoreStore::PlayerByTokenHash(const std::string& tokenHash,
                                                              int64_t nowMillis,
                                                              PlayerRecord& player) {
    auto lock = db_.Lock();
    return FindToken(tokenHash, nowMillis, player);
}

// The primary key allows one row per app, period and player, so a second entry replaces the first.
// It does so without comparing scores: the caller must pass the one to keep, as Update does with
// the higher of stored and posted.
bool SqliteScoreStore::EnterScore(int64_t playerId, const std::string& app,
                                  const std::string& period, int64_t score, int64_t reachedAt) {
    Statement s = db_.Prepare(
        "INSERT INTO scores (app, period, player_id, score, reached_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (app, period, player_id) "
        "DO UPDATE SET score = excluded.score, reached_at = excluded.reached_at");
    return s.Bind(1, app).Bind(2, period).Bind(3, playerId).Bind(4, score).Bind(5, reachedAt).Run();
}

void SqliteScoreStore::DropPastPeriods(int64_t nowMillis) {
    // Only the current day and week are ever listed; older tables would only grow the file.
    const PeriodKeys keys = PeriodKeysAt(nowMillis);
    // An ISO week begins at a day boundary, so a new week always comes with a new day and
    // comparing the day covers both.
    if (keys.day == currentDay_) {
        return;
    }
    // Relies on the keys from PeriodKeysAt starting with "day:" and "week:"; rows with neither
    // prefix are not touched.
    Statement s = db_.Prepare(
        "DELETE FROM scores WHERE (period LIKE 'day:%' AND period <> ?1) "
        "OR (period LIKE 'week:%' AND period <> ?2)");
    if (s.Bind(1, keys.day).Bind(2, keys.week).Run()) {
        currentDay_ = keys.day;
    }
}

SqliteScoreStore::Outcome SqliteScoreStore::Update(const std::string& tokenHash,
                                                   const RecordUpdate& update, int64_t nowMillis,
                                                   const ScoreBound& bound, PlayerRecord& stored) {
    auto lock = db_.Lock();
    Transaction tx(db_);
    if (!tx.Ok()) {
        return Outcome::Failed;
    }
    // `stored` is filled here and not changed afterwards, so the caller gets the record from
    // before the update; the new values live in `score` and `scoreAt`.
    const Outcome caller = FindToken(tokenHash, nowMillis, stored);
    if (caller != Outcome::Done) {
        return caller;
    }
    const int64_t playerId = stored.id;
    int64_t score = stored.score;
    int64_t scoreAt = stored.scoreAt;
    // An equal or lower score skips the bound and keeps the old score_at, so posting the same
    // score again does not cost the player their place among ties.
    if (update.score && *update.score > score) {
        // The time counts from when the stored score was reached, not from the last post. With a
        // largest bonus of 500, a shortest level of 10000 ms and 25000 ms elapsed, the bound is
        // 500 * (2.5 + 1) = 1750: a rise of 1750 passes, 1751 is refused. Refusal comes before any
        // write, so a name or data in the same update is not stored either.
        if (*update.score - score > bound.LargestRise(nowMillis - scoreAt)) {
            return Outcome::Refused;
        }
        score = *update.score;
        scoreAt = nowMillis;
    }
    {
        // COALESCE keeps the members the update does not carry.
        Statement write = db_.Prepare(
            "UPDATE players SET score = ?2, score_at = ?3, updated_at = ?4, "
            "name = COALESCE(?5, name), public_data = COALESCE(?6, public_data), "
            "private_data = COALESCE(?7, private_data) WHERE id = ?1");
        // Parameters 5 to 7 stay unbound for absent members, and SQLite reads an unbound parameter
        // as NULL. This needs Prepare to hand out statements without bindings from an earlier use.
        // An empty string is not NULL and does replace the old value.
        write.Bind(1, playerId).Bind(2, score).Bind(3, scoreAt).Bind(4, nowMillis);
        if (update.name) {
            write.Bind(5, *update.name);
        }
        if (update.publicData) {
            write.Bind(6, *update.publicData);
        }
        if (update.privateData) {
            write.Bind(7, *update.privateData);
        }
        if (!write.Run()) {
            return Outcome::Failed;
        }
    }
    // Runs for any posted score, even one that was not higher: a player holding 900 who posts 700
    // today enters today's table with 900 and the time that 900 was reached. Updates without a
    // score leave the tables alone.
    if (update.score) {
        DropPastPeriods(nowMillis);
        const PeriodKeys keys = PeriodKeysAt(nowMillis);
        for (const std::string& period : {std::string(kAllTimePeriod), keys.day, keys.week}) {
            if (!EnterScore(playerId, stored.app, period, score, scoreAt)) {
                return Outcome::Failed;
            }
        }
    }
    return tx.Commit() ? Outcome::Done : Outcome::Failed;
}

// `limit` must not be negative, since SQLite takes a negative LIMIT as no limit at all.
SqliteScoreStore::Outcome SqliteScoreStore::Top(const std::string& tokenHash,
                                                const std::string& app, Period period, TopMode mode,
                                                int64_t limit, int64_t nowMillis, TopList& list) {
    const PeriodKeys keys = PeriodKeysAt(nowMillis);
    const std::string periodKey = period == Period::Today  ? keys.day
                                  : period == Period::Week ? keys.week
                                                           : std::string(kAllTimePeriod);
    auto lock = db_.Lock();
    // One read transaction, so the rank, the count and the rows agree with each other.
    if (!db_.Exec("BEGIN")) {
        return Outcome::Failed;
    }
    // Ends the read on every return path below. Being declared after the lock and before the
    // statements, it is destroyed between them: statements first, then COMMIT, then the lock.
    struct EndRead {
        Database& db;
        ~EndRead() { db.Exec("COMMIT"); }
    } endRead{db_};

    PlayerRecord player;
    const Outcome caller = FindToken(tokenHash, nowMillis, player);
    if (caller != Outcome::Done) {
        return caller;
    }
    if (player.app != app) {
        return Outcome::Refused;
    }
    // The list is reset only once token and app are accepted. Rank 0 means "not in this table",
    // and the score is the player's stored best, whichever period was asked for.
    list = {};
    list.currentUser = {player.id, player.name,       player.score,
                        0,         player.publicData, player.privateData};

    int64_t total = 0;
    {
        Statement count = db_.Prepare("SELECT COUNT(*) FROM scores WHERE app = ?1 AND period = ?2");
        count.Bind(1, player.app).Bind(2, periodKey);
        if (count.Step() != SQLITE_ROW) {
            return Outcome::Failed;
        }
        total = count.Int64At(0);
    }
    {
        // The rank is one plus the number of rows ahead, and its comparison must mirror the ORDER
        // BY of the rows query, or the player's rank would disagree with the listed ones. With
        // 900, 700 reached at 40 and 700 reached at 50, the ranks are 1, 2 and 3. No row means the
        // player is not in the table, and the rank stays 0.
        Statement rank = db_.Prepare(
            "SELECT 1 + (SELECT COUNT(*) FROM scores o WHERE o.app = s.app AND o.period = "
            "s.period AND (o.score > s.score OR (o.score = s.score AND (o.reached_at < "
            "s.reached_at OR (o.reached_at = s.reached_at AND o.player_id < s.player_id))))) "
            "FROM scores s WHERE s.app = ?1 AND s.period = ?2 AND s.player_id = ?3");
        rank.Bind(1, player.app).Bind(2, periodKey).Bind(3, player.id);
        const int rc = rank.Step();
        if (rc == SQLITE_ROW) {
            list.currentUser.rank = rank.Int64At(0);
        } else if (rc != SQLITE_DONE) {
            return Outcome::Failed;
        }
    }

    int64_t offset = 0;
    if (mode == TopMode::Around) {
        // A player missing from the table stands, for this purpose, behind everyone.
        const int64_t position = list.currentUser.rank > 0 ? list.currentUser.rank : total + 1;
        // Puts the player near the middle and keeps the page full at both ends. With 100 rows and
        // a limit of 10, position 50 gives offset 44, position 2 gives -4, raised to 0, and
        // position 98 gives 92, lowered to 90. The inner max keeps the upper bound from falling
        // below 0 in a short table, which std::clamp requires.
        offset =
            std::clamp<int64_t>(position - 1 - limit / 2, 0, std::max<int64_t>(0, total - limit));
    }
    // The player id as last key leaves no ties, so equal scores keep a fixed order from page to
    // page. The order follows the index scores_by_rank.
    Statement rows = db_.Prepare(
        "SELECT p.id, p.name, s.score, p.public_data FROM scores s JOIN players p ON p.id = "
        "s.player_id WHERE s.app = ?1 AND s.period = ?2 "
        "ORDER BY s.score DESC, s.reached_at ASC, s.player_id ASC LIMIT ?3 OFFSET ?4");
    rows.Bind(1, player.app).Bind(2, periodKey).Bind(3, limit).Bind(4, offset);
    int rc = SQLITE_OK;
    while ((rc = rows.Step()) == SQLITE_ROW) {
        // The size is read before the row is added: at offset 44 the first row gets rank 45.
        const int64_t rank = offset + static_cast<int64_t>(list.top.size()) + 1;
        // The last member, the private data, stays empty; the query does not select it, so a
        // listed row never carries it.
        list.top.push_back(
            {rows.Int64At(0), rows.TextAt(1), rows.Int64At(2), rank, rows.TextAt(3), {}});
    }
    // After a failed step the rows read so far remain in `list`, so it is complete only with Done.
    return rc == SQLITE_DONE ? Outcome::Done : Outcome::Failed;
}

bool SqliteScoreStore::Seed(const ServerSecret& secret, const std::string& app, int64_t count,
                            int64_t nowMillis, std::string& error) {
    return SeedSyntheticPlayers(db_, secret, app, count, nowMillis, error);
}

}  // namespace server::leaderboard
