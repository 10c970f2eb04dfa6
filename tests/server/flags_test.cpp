/*
 * Checks how command-line text becomes server settings. The first two tests build a CommandLine,
 * which ties a Server and its LeaderboardModule to one Flags object, parse an argument list, and
 * then look at the result code or at the two Config() structs that parsing filled in. The last
 * test needs no server and calls the duration helpers of Flags directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "server/core/flags.h"
#include "server/core/server.h"
#include "server/leaderboard/leaderboard_module.h"

namespace server {
namespace {

using leaderboard::LeaderboardConfig;
using leaderboard::LeaderboardModule;
using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::seconds;

// The executable's command line: the host's flags and the leaderboard's.
struct CommandLine {
    Server host;
    // Borrowed from host, which owns the module, so it is valid only while host lives.
    LeaderboardModule* board = nullptr;
    Flags flags;
    CommandLine() {
        auto module = std::make_unique<LeaderboardModule>();
        // Taken before the move below, which leaves `module` empty.
        board = module.get();
        host.AddModule(std::move(module));
        // Comes after AddModule, because the leaderboard's options reach `flags` only through the
        // host.
        host.AddFlags(flags);
    }
    Flags::Result Parse(std::vector<const char*> args) {
        // Parse expects the program name first, as in argv, so callers list options only. Taking
        // `args` by value lets it be put in front without touching the caller's list.
        args.insert(args.begin(), "tiletrio-server");
        std::string error;
        return flags.Parse(static_cast<int>(args.size()), args.data(), error);
    }
};

TEST(ServerOptionsTest, DefaultsAndEveryOption) {
    CommandLine defaults;
    // The shortest line that runs: the next test shows that leaving out either option is an error.
    // What is read below is therefore a default.
    ASSERT_EQ(defaults.Parse({"--port", "0", "--db", "s.db"}), Flags::Result::Run);
    const ServerConfig& config = defaults.host.Config();
    const LeaderboardConfig& board = defaults.board->Config();
    EXPECT_EQ(config.host, "127.0.0.1");
    EXPECT_EQ(board.apps, (std::vector<std::string>{"tiletrio", "tiletrio-daily"}));
    EXPECT_EQ(config.http.requestDeadline, seconds(10));
    EXPECT_EQ(config.http.connectionsPerAddress, 32u);
    EXPECT_EQ(board.loginsPerMinute, 60);
    EXPECT_EQ(board.accountsPerMinute, 20);
    EXPECT_EQ(board.tokenLifetime, hours(24 * 30));
    EXPECT_EQ(board.topRows, 1000);
    EXPECT_EQ(board.shortestLevel, seconds(20));
    EXPECT_EQ(board.store, "sqlite");

    CommandLine full;
    // The values differ from the defaults checked above, so an option that is ignored or stored in
    // the wrong field shows up.
    ASSERT_EQ(full.Parse({"--port",
                          "8080",
                          "--db",
                          "x.db",
                          "--app",
                          "a",
                          "--app",
                          "b",
                          "--host",
                          "0.0.0.0",
                          "--country",
                          "France",
                          "--country-code",
                          "FR",
                          "--key-file",
                          "k",
                          "--request-deadline",
                          "3",
                          "--connections-per-address",
                          "5",
                          "--max-connections",
                          "900",
                          "--threads",
                          "2",
                          "--logins-per-minute",
                          "7",
                          "--accounts-per-minute",
                          "0",
                          "--token-lifetime",
                          "12h",
                          "--top-rows",
                          "50",
                          "--name-length",
                          "20",
                          "--level-table",
                          "levels.json",
                          "--level-bonus",
                          "99",
                          "--shortest-level",
                          "1m",
                          "--store",
                          "redis://10.0.0.5:6379/2"}),
              Flags::Result::Run);
    const ServerConfig& set = full.host.Config();
    const LeaderboardConfig& setBoard = full.board->Config();
    EXPECT_EQ(set.port, 8080);
    EXPECT_EQ(set.dbPath, "x.db");
    // Repeated --app options collect in order and replace the default pair instead of adding to
    // it.
    EXPECT_EQ(setBoard.apps, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(set.host, "0.0.0.0");
    EXPECT_EQ(setBoard.countryName, "France");
    EXPECT_EQ(setBoard.countryCode, "FR");
    EXPECT_EQ(set.keyFile, "k");
    // A bare number is read as seconds, so "3" gives three seconds.
    EXPECT_EQ(set.http.requestDeadline, seconds(3));
    EXPECT_EQ(set.http.connectionsPerAddress, 5u);
    EXPECT_EQ(set.http.maxConnections, 900u);
    EXPECT_EQ(set.http.threads, 2u);
    EXPECT_EQ(setBoard.loginsPerMinute, 7);
    // Zero is a valid value here, unlike for --request-deadline and --top-rows in the next test.
    EXPECT_EQ(setBoard.accountsPerMinute, 0);
    EXPECT_EQ(setBoard.tokenLifetime, hours(12));
    EXPECT_EQ(setBoard.topRows, 50);
    EXPECT_EQ(setBoard.nameLength, 20);
    EXPECT_EQ(setBoard.levelTable, "levels.json");
    EXPECT_EQ(setBoard.levelBonus, 99);
    EXPECT_EQ(setBoard.shortestLevel, seconds(60));
    EXPECT_EQ(setBoard.store, "redis://10.0.0.5:6379/2");
}

TEST(ServerOptionsTest, RefusesIncompleteOrBadCommandLines) {
    // Each line breaks one rule: a required option missing, a port above 65535, negative or with
    // trailing letters, an option without its value, an unknown option, a zero deadline, an
    // unknown unit, zero rows.
    const std::vector<std::vector<const char*>> cases = {
        {"--db", "s.db"},
        {"--port", "0"},
        {"--port", "70000", "--db", "s.db"},
        {"--port", "-1", "--db", "s.db"},
        {"--port", "12x", "--db", "s.db"},
        {"--port", "0", "--db"},
        {"--port", "0", "--db", "s.db", "--colour", "red"},
        {"--port", "0", "--db", "s.db", "--request-deadline", "0"},
        {"--port", "0", "--db", "s.db", "--token-lifetime", "3w"},
        {"--port", "0", "--db", "s.db", "--top-rows", "0"},
    };
    for (const auto& args : cases) {
        // A new object for each case, so that a port or path parsed earlier cannot stand in for a
        // missing one.
        CommandLine line;
        EXPECT_EQ(line.Parse(args), Flags::Result::Error) << testing::PrintToString(args);
    }
    CommandLine line;
    // Help is answered although --port and --db are absent, so it must come before the check for
    // required options.
    EXPECT_EQ(line.Parse({"--help"}), Flags::Result::Help);
}

TEST(ServerOptionsTest, DurationsTakeAUnit) {
    const std::pair<const char*, milliseconds> cases[] = {
        {"20", seconds(20)}, {"20s", seconds(20)}, {"5m", seconds(300)},
        {"12h", hours(12)},  {"30d", hours(720)},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(Flags::ParseDuration(text), value) << text;
        // The text need not come back unchanged, only the duration: "20" and "20s" are both 20
        // seconds and so share one DurationText.
        EXPECT_EQ(Flags::ParseDuration(Flags::DurationText(value)), value) << text;
    }
    // In order: no text, a unit without a number, a sign, a blank inside, an unknown unit, and
    // zero, which is refused even though it is a number. Failure is an empty result.
    for (const char* bad : {"", "s", "-5s", "5 s", "5x", "0"}) {
        EXPECT_FALSE(Flags::ParseDuration(bad)) << bad;
    }
}

}  // namespace
}  // namespace server
