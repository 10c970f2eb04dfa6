/*
 * Keeps players, their login tokens and the ranked score tables in SQLite. `login`,
 * `playerByTokenHash`, `update` and `top` take the mutex themselves; `playerById`, `enterScore`
 * and `dropPastPeriods` rely on the caller holding it and must not lock it again, since it is not
 * recursive. `login` and `update` work inside a `Transaction`, so a failed step undoes the earlier
 * ones. `update` settles the player's best score and copies it into the all-time, day and week
 * tables, which `top` then ranks and pages. Prepared statements are cached for the life of the
 * store and shared by these calls.
 */
#include "score_server/ScoreStore.h"

#include <algorithm>

#include "score_server/Periods.h"

namespace score_server {
namespace {

// Runs on every open, so each statement must tolerate a database that already has it; IF NOT
// EXISTS also means that editing a column here does not alter an existing file. The primary key of
// `scores` allows one row per player in each table, which the upsert in `enterScore` depends on.
// `scores_by_rank` has the same order as the listing in `top`, so a page can be read from the
// index without sorting.
constexpr const char* kSchema = R"sql(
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

// `readPlayer` reads these columns by position, so a change of order or number here must be made
// there too.
constexpr const char* kPlayerColumns =
    "SELECT id, app, name, score, public_data, private_data FROM players ";

PlayerRecord readPlayer(const Statement& s) {
    return {s.int64At(0), s.textAt(1), s.textAt(2), s.int64At(3), s.textAt(4), s.textAt(5)};
}

// Rolls back unless committed, so an early return never leaves half a change behind.
class Transaction {
  public:
    explicit Transaction(sqlite3* db) : db_(db) {
        // IMMEDIATE takes the write lock at once, where the busy timeout can wait for it. A plain
        // BEGIN would take it only at the first write, and after a read that upgrade can fail
        // outright if another process has written in between.
        ok_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~Transaction() {
        if (ok_ && !committed_) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool ok() const { return ok_; }
    bool commit() {
        // A failed COMMIT leaves `committed_` false, so the destructor still rolls back and the
        // connection is free for the next BEGIN.
        committed_ = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        return committed_;
    }

  private:
    sqlite3* db_;
    bool ok_ = false;
    bool committed_ = false;
};

}  // namespace

std::unique_ptr<ScoreStore> ScoreStore::open(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        error = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
        // SQLite usually hands out a handle even when opening fails, and it must be closed all the
        // same. The message belongs to the handle, so it is copied into `error` first.
        sqlite3_close(db);
        return nullptr;
    }
    // From here the store owns the handle, and the failure return below closes it through the
    // destructor.
    std::unique_ptr<ScoreStore> store(new ScoreStore(db));
    // WAL keeps readers of other processes (a backup, a second server) off our writers; the
    // busy timeout covers them, our own threads are serialised by the mutex.
    sqlite3_busy_timeout(db, 5000);
    // Foreign keys are a setting of the connection, not of the file, so they have to be switched
    // on at every open.
    if (!store->exec("PRAGMA journal_mode=WAL") || !store->exec("PRAGMA synchronous=NORMAL") ||
        !store->exec("PRAGMA foreign_keys=ON") || !store->exec(kSchema)) {
        error = sqlite3_errmsg(db);
        return nullptr;
    }
    return store;
}

ScoreStore::~ScoreStore() {
    // Statements must be finalized before the close: sqlite3_close refuses a connection that still
    // has some and would leave it open.
    for (auto& [sql, stmt] : statements_) {
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db_);
}

bool ScoreStore::exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The cache compares the address of `sql`, not its text. Callers must therefore pass a string that
// stays at one address, unchanged, for as long as the store lives: a literal or a static string. A
// temporary would miss the cache on each call, or hit the wrong statement once its address was
// reused. A failed prepare is not cached, so the next call tries again.
Statement ScoreStore::statement(const char* sql) {
    auto found = statements_.find(sql);
    if (found != statements_.end()) {
        return Statement(found->second);
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        return Statement(nullptr);
    }
    statements_.emplace(sql, stmt);
    return Statement(stmt);
}

std::optional<PlayerRecord> ScoreStore::playerById(int64_t id) {
    // Static so that c_str() gives the same address on each call, as the statement cache needs.
    static const std::string sql = std::string(kPlayerColumns) + "WHERE id = ?1";
    Statement s = statement(sql.c_str());
    s.bind(1, id);
    if (s.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return readPlayer(s);
}

std::optional<PlayerRecord> ScoreStore::login(const std::string& app, const std::string& deviceId,
                                              const std::string& tokenHash, int64_t nowMillis) {
    std::lock_guard lock(mutex_);
    Transaction tx(db_);
    if (!tx.ok()) {
        return std::nullopt;
    }
    // 0 stands for "not found"; SQLite numbers the rows of this table from 1, so no player
    // inserted here gets it.
    int64_t playerId = 0;
    {
        Statement find = statement("SELECT id FROM players WHERE app = ?1 AND device_id = ?2");
        find.bind(1, app).bind(2, deviceId);
        const int rc = find.step();
        if (rc == SQLITE_ROW) {
            playerId = find.int64At(0);
        } else if (rc != SQLITE_DONE) {
            // Only SQLITE_DONE means that there is no such player. Any other code is a failed
            // read, and going on would try to create a player who may already exist.
            return std::nullopt;
        }
    }
    if (playerId == 0) {
        Statement insert = statement(
            "INSERT INTO players (app, device_id, score_at, created_at, updated_at, "
            "last_login_at) VALUES (?1, ?2, ?3, ?3, ?3, ?3)");
        if (!insert.bind(1, app).bind(2, deviceId).bind(3, nowMillis).run()) {
            return std::nullopt;
        }
        // Still the row just inserted: the mutex keeps other threads from inserting on this
        // connection in between.
        playerId = sqlite3_last_insert_rowid(db_);
    } else {
        Statement touch = statement("UPDATE players SET last_login_at = ?2 WHERE id = ?1");
        if (!touch.bind(1, playerId).bind(2, nowMillis).run()) {
            return std::nullopt;
        }
    }
    {
        Statement addToken =
            statement("INSERT INTO tokens (hash, player_id, created_at) VALUES (?1, ?2, ?3)");
        // The hash is the primary key, so a hash already in the table fails here, and the rollback
        // also removes a player created a moment ago.
        if (!addToken.bind(1, tokenHash).bind(2, playerId).bind(3, nowMillis).run()) {
            return std::nullopt;
        }
    }
    {
        // Rowids grow with each insert, so descending order is newest first. With 8 tokens kept, a
        // ninth login deletes the player's oldest token and the one just added stays.
        Statement prune = statement(
            "DELETE FROM tokens WHERE player_id = ?1 AND rowid NOT IN "
            "(SELECT rowid FROM tokens WHERE player_id = ?1 ORDER BY rowid DESC LIMIT ?2)");
        if (!prune.bind(1, playerId).bind(2, kTokensKeptPerPlayer).run()) {
            return std::nullopt;
        }
    }
    // Read back inside the transaction, so the caller gets the column defaults of a new player and
    // the stored values of a known one.
    auto player = playerById(playerId);
    if (!player || !tx.commit()) {
        return std::nullopt;
    }
    return player;
}

// Empty for an unknown or pruned token and also for a failed read; the caller cannot tell these
// apart.
std::optional<PlayerRecord> ScoreStore::playerByTokenHash(const std::string& tokenHash) {
    static const std::string sql =
        std::string(kPlayerColumns) + "WHERE id = (SELECT player_id FROM tokens WHERE hash = ?1)";
    std::lock_guard lock(mutex_);
    Statement s = statement(sql.c_str());
    s.bind(1, tokenHash);
    if (s.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return readPlayer(s);
}

// Overwrites an existing row without comparing, so the rule that scores only rise rests on
// `update` passing the settled best.
bool ScoreStore::enterScore(int64_t playerId, const std::string& app, const std::string& period,
                            int64_t score, int64_t reachedAt) {
    Statement s = statement(
        "INSERT INTO scores (app, period, player_id, score, reached_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (app, period, player_id) "
        "DO UPDATE SET score = excluded.score, reached_at = excluded.reached_at");
    return s.bind(1, app).bind(2, period).bind(3, playerId).bind(4, score).bind(5, reachedAt).run();
}

void ScoreStore::dropPastPeriods(int64_t nowMillis) {
    // Only the current day and week are ever listed; older tables would only grow the file.
    const PeriodKeys keys = periodKeysAt(nowMillis);
    // `currentDay_` is held in memory and starts empty, so the purge runs with the first posted
    // score after a start and then once the day changes. A new week always begins with a new day,
    // so comparing the day covers both keys.
    if (keys.day == currentDay_) {
        return;
    }
    // Covers the tables of all apps at once. Rows whose period has neither prefix are left alone.
    Statement s = statement(
        "DELETE FROM scores WHERE (period LIKE 'day:%' AND period <> ?1) "
        "OR (period LIKE 'week:%' AND period <> ?2)");
    // A failed delete is not reported to `update`; the day stays unrecorded, so the next posted
    // score tries again.
    if (s.bind(1, keys.day).bind(2, keys.week).run()) {
        currentDay_ = keys.day;
    }
}

bool ScoreStore::update(int64_t playerId, const RecordUpdate& update, int64_t nowMillis) {
    std::lock_guard lock(mutex_);
    Transaction tx(db_);
    if (!tx.ok()) {
        return false;
    }
    int64_t score = 0;
    int64_t scoreAt = 0;
    std::string app;
    {
        Statement read = statement("SELECT score, score_at, app FROM players WHERE id = ?1");
        read.bind(1, playerId);
        if (read.step() != SQLITE_ROW) {
            return false;
        }
        score = read.int64At(0);
        scoreAt = read.int64At(1);
        app = read.textAt(2);
    }
    // Strictly greater, so repeating the best score keeps the time it was first reached, and with
    // it the player's place among ties. With 500 stored, a post of 300 or 500 changes neither
    // value; 600 replaces both.
    if (update.score && *update.score > score) {
        score = *update.score;
        scoreAt = nowMillis;
    }
    {
        // COALESCE keeps the members the update does not carry.
        Statement write = statement(
            "UPDATE players SET score = ?2, score_at = ?3, updated_at = ?4, "
            "name = COALESCE(?5, name), public_data = COALESCE(?6, public_data), "
            "private_data = COALESCE(?7, private_data) WHERE id = ?1");
        write.bind(1, playerId).bind(2, score).bind(3, scoreAt).bind(4, nowMillis);
        // Parameters 5 to 7 must be NULL when left unbound, or COALESCE would not fall back to the
        // column. The statement is reused, so no binding of an earlier call may carry over.
        if (update.name) {
            write.bind(5, *update.name);
        }
        if (update.publicData) {
            write.bind(6, *update.publicData);
        }
        if (update.privateData) {
            write.bind(7, *update.privateData);
        }
        if (!write.run()) {
            return false;
        }
    }
    // A change of name alone needs nothing here, because `top` joins the name from the players
    // table.
    if (update.score) {
        dropPastPeriods(nowMillis);
        const PeriodKeys keys = periodKeysAt(nowMillis);
        // The settled score and its time are entered, not the posted ones. With 500 stored
        // yesterday, a first post of 300 today puts 500 into today's table with yesterday's time.
        for (const std::string& period : {std::string(kAllTimePeriod), keys.day, keys.week}) {
            if (!enterScore(playerId, app, period, score, scoreAt)) {
                return false;
            }
        }
    }
    return tx.commit();
}

std::optional<TopList> ScoreStore::top(const PlayerRecord& player, Period period, TopMode mode,
                                       int64_t limit, int64_t nowMillis) {
    const PeriodKeys keys = periodKeysAt(nowMillis);
    const std::string periodKey = period == Period::Today  ? keys.day
                                  : period == Period::Week ? keys.week
                                                           : std::string(kAllTimePeriod);
    std::lock_guard lock(mutex_);
    // One read transaction, so the rank, the count and the rows agree with each other.
    if (!exec("BEGIN")) {
        return std::nullopt;
    }
    // Declared after the lock and so destroyed before it: the COMMIT runs on every return path
    // while the mutex is still held.
    struct EndRead {
        ScoreStore* store;
        ~EndRead() { store->exec("COMMIT"); }
    } endRead{this};

    TopList list;
    // Only the id of `player` is used. The record was read before this transaction and may be out
    // of date by now.
    auto fresh = playerById(player.id);
    if (!fresh) {
        return std::nullopt;
    }
    // Rank 0 means that the player is not in this table; it is replaced below if a row is found.
    // The score is the player's best, whichever period is asked for.
    list.currentUser = {fresh->id, fresh->name,       fresh->score,
                        0,         fresh->publicData, fresh->privateData};

    int64_t total = 0;
    {
        Statement count = statement("SELECT COUNT(*) FROM scores WHERE app = ?1 AND period = ?2");
        count.bind(1, fresh->app).bind(2, periodKey);
        if (count.step() != SQLITE_ROW) {
            return std::nullopt;
        }
        total = count.int64At(0);
    }
    {
        // The rank is one more than the number of rows ahead of the player's own. Its comparisons
        // must mirror the ORDER BY of the listing below, or the rank would disagree with the
        // numbered rows.
        Statement rank = statement(
            "SELECT 1 + (SELECT COUNT(*) FROM scores o WHERE o.app = s.app AND o.period = "
            "s.period AND (o.score > s.score OR (o.score = s.score AND (o.reached_at < "
            "s.reached_at OR (o.reached_at = s.reached_at AND o.player_id < s.player_id))))) "
            "FROM scores s WHERE s.app = ?1 AND s.period = ?2 AND s.player_id = ?3");
        rank.bind(1, fresh->app).bind(2, periodKey).bind(3, fresh->id);
        const int rc = rank.step();
        if (rc == SQLITE_ROW) {
            list.currentUser.rank = rank.int64At(0);
        } else if (rc != SQLITE_DONE) {
            return std::nullopt;
        }
    }

    int64_t offset = 0;
    if (mode == TopMode::Around) {
        // A player missing from the table stands, for this purpose, behind everyone.
        const int64_t position = list.currentUser.rank > 0 ? list.currentUser.rank : total + 1;
        // Puts the player near the middle and keeps the page full at both ends. With limit 10 and
        // 100 rows, rank 50 gives offset 44, so ranks 45 to 54; rank 98 gives 92, clamped to 90,
        // so ranks 91 to 100. The inner max keeps the upper bound from falling below 0 when the
        // table is shorter than the page, which std::clamp does not allow.
        offset =
            std::clamp<int64_t>(position - 1 - limit / 2, 0, std::max<int64_t>(0, total - limit));
    }
    Statement rows = statement(
        "SELECT p.id, p.name, s.score, p.public_data FROM scores s JOIN players p ON p.id = "
        "s.player_id WHERE s.app = ?1 AND s.period = ?2 "
        "ORDER BY s.score DESC, s.reached_at ASC, s.player_id ASC LIMIT ?3 OFFSET ?4");
    rows.bind(1, fresh->app).bind(2, periodKey).bind(3, limit).bind(4, offset);
    int rc = SQLITE_OK;
    while ((rc = rows.step()) == SQLITE_ROW) {
        // Counted before the row is added: at offset 44 the first row gets 44 + 0 + 1 = 45.
        const int64_t rank = offset + static_cast<int64_t>(list.top.size()) + 1;
        // The last member, the private data, stays empty for listed players; only `currentUser`
        // carries its own.
        list.top.push_back(
            {rows.int64At(0), rows.textAt(1), rows.int64At(2), rank, rows.textAt(3), {}});
    }
    if (rc != SQLITE_DONE) {
        return std::nullopt;
    }
    return list;
}

}  // namespace score_server
