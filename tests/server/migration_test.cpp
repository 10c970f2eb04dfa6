// A database written by the first release of the server is brought up to date at start.
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/core/digest.h"
#include "server/leaderboard/leaderboard_module.h"
#include "server_fixture.h"

namespace server::testing_support {
namespace {

// The tables and rows as the first release wrote them: device ids in clear, a name from
// before names were cleaned, a live token, world-readable file.
void WriteOldDatabase(const std::string& path, int64_t now) {
    sqlite3* db = nullptr;
    // ASSERT macros return from the function they stand in, so this helper has to return void. A
    // failure ends the helper, but the calling test runs on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // NOW is a placeholder filled in below. Tokens are stored as hashes, so putting in the hash of
    // "old-token" is what lets a client present that text later. The name of player 7 has an extra
    // character, char(8238), between "Eve" and "lin", which the migration is expected to drop.
    const std::string sql = R"sql(
PRAGMA journal_mode=WAL;
CREATE TABLE players (
  id INTEGER PRIMARY KEY, app TEXT NOT NULL, device_id TEXT NOT NULL,
  name TEXT NOT NULL DEFAULT '', public_data TEXT NOT NULL DEFAULT '',
  private_data TEXT NOT NULL DEFAULT '', score INTEGER NOT NULL DEFAULT 0,
  score_at INTEGER NOT NULL, created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL,
  last_login_at INTEGER NOT NULL, UNIQUE (app, device_id));
CREATE TABLE tokens (hash TEXT PRIMARY KEY, player_id INTEGER NOT NULL REFERENCES players(id),
  created_at INTEGER NOT NULL);
CREATE INDEX tokens_by_player ON tokens (player_id);
CREATE TABLE scores (app TEXT NOT NULL, period TEXT NOT NULL,
  player_id INTEGER NOT NULL REFERENCES players(id), score INTEGER NOT NULL,
  reached_at INTEGER NOT NULL, PRIMARY KEY (app, period, player_id));
CREATE INDEX scores_by_rank ON scores (app, period, score DESC, reached_at, player_id);
INSERT INTO players VALUES (7, 'tiletrio', 'clear-device-seven', 'Eve' || char(8238) || 'lin',
  '', 'mine', 500, NOW, NOW, NOW, NOW);
INSERT INTO players VALUES (8, 'tiletrio', 'clear-device-eight', 'Bob', '', '', 300, NOW, NOW,
  NOW, NOW);
INSERT INTO tokens VALUES (')sql" +
                            Sha256Hex("old-token") + R"sql(', 7, NOW);
INSERT INTO scores VALUES ('tiletrio', 'all', 7, 500, NOW), ('tiletrio', 'all', 8, 300, NOW);
)sql";
    std::string filled = sql;
    // Searches from the start after each replacement and ends because the digits put in never
    // contain NOW. Any other use of those three capitals in the SQL would be replaced too.
    for (size_t at = filled.find("NOW"); at != std::string::npos; at = filled.find("NOW")) {
        filled.replace(at, 3, std::to_string(now));
    }
    ASSERT_EQ(sqlite3_exec(db, filled.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    // Closing the last connection moves the write-ahead log into the main file, so the server
    // finds a complete database.
    sqlite3_close(db);
    // Set explicitly so that the umask does not matter and the later check for 0600 proves a
    // change.
    chmod(path.c_str(), 0644);
}

// A file that does not exist gives an empty string, which suits the -wal file, since it may be
// gone after a stop.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

using MigrationTest = ServerFixture;

TEST_F(MigrationTest, AnOldDatabaseKeepsItsPlayersAndLosesItsSecrets) {
    const std::string path = dir_ + "/old.db";
    // The rows are dated with the fixture's clock, so the old token has not outlived its lifetime
    // when it is used below.
    WriteOldDatabase(path, now_.load());
    // Must be set before StartServer, since the migration runs during the start.
    config_.dbPath = path;
    StartServer();

    // Owner only, and the key beside it.
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // st_mode also holds the file type, so the mask keeps just the permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat((path + ".key").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // The device finds its record; its old token still works; the name is in its safe form.
    const Reply login = Login("clear-device-seven");
    ASSERT_EQ(login.status, 200) << login.body;
    EXPECT_EQ(login.json["leaderboard"].value("userId", ""), "7");
    EXPECT_EQ(login.json["leaderboard"].value("score", 0), 500);
    EXPECT_EQ(login.json["leaderboard"].value("displayName", ""), "Evelin");
    EXPECT_EQ(login.json["leaderboard"].value("privateData", ""), "mine");
    // This player is put together by hand from the old token; no login has issued it.
    const Reply top = Top(Player{"old-token", "7"}, "all", "normal", 10);
    ASSERT_EQ(top.status, 200) << top.body;
    EXPECT_EQ(top.json["top"].size(), 2u);
    // 500 points against Bob's 300 put player 7 first.
    EXPECT_EQ(top.json["currentUser"].value("rank", 0), 1);
    EXPECT_EQ(LoginPlayer("clear-device-eight").id, "8");

    // No clear device id is left anywhere in the files.
    StopServer();
    // The raw bytes are searched because SQLite can leave old values in pages that no query
    // reaches. The server is stopped first so that its writes are finished, and the shared prefix
    // covers both device ids.
    for (const std::string& file : {path, path + "-wal"}) {
        const std::string bytes = FileBytes(file);
        EXPECT_EQ(bytes.find("clear-device"), std::string::npos) << file;
    }
    const auto lines = LogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("step 3"), std::string::npos) << lines.back();

    // Started again, nothing is migrated twice and the players are still found.
    StartServer();
    EXPECT_EQ(LoginPlayer("clear-device-seven").id, "7");
    // Migrating writes to the log, so an unchanged number of lines means the second start had
    // nothing to do.
    EXPECT_EQ(LogLines().size(), lines.size());
}

TEST_F(MigrationTest, AnotherKeyOrANewerDatabaseIsRefused) {
    const std::string path = config_.dbPath;
    // This login leaves a current database behind, written with the fixture's own key.
    const Player player = LoginPlayer("device-1");
    StopServer();

    ServerConfig otherKey = config_;
    // Only the key file differs; the database path stays the same, so the refusal must come from
    // the key.
    otherKey.keyFile = dir_ + "/other.key";
    Server wrongKey(otherKey);
    wrongKey.AddModule(std::make_unique<leaderboard::LeaderboardModule>(board_));
    std::string error;
    EXPECT_FALSE(wrongKey.Start(error));
    EXPECT_NE(error.find("not the one this database was written with"), std::string::npos) << error;

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Raises the stored version of the leaderboard's tables far above what this server writes, as
    // a later release would.
    sqlite3_exec(db, "UPDATE module_versions SET version = 99 WHERE module = 'leaderboard'",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // Uses the right key again, so only the version can stop this start, and the message must name
    // it.
    Server newer(config_);
    newer.AddModule(std::make_unique<leaderboard::LeaderboardModule>(board_));
    EXPECT_FALSE(newer.Start(error));
    EXPECT_NE(error.find("99"), std::string::npos) << error;
}

}  // namespace
}  // namespace server::testing_support
