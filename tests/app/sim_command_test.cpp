/*
 * Runs the simulator's command line inside the test process and checks its exit code, its JSON
 * lines, its error messages and its log file. Sim captures both streams of one run, Lines cuts the
 * text up, and WonCount reads the summary that closes the output. Several tests compare two runs
 * with each other, so they rely on a seed fixing the whole result.
 */
#include "app/sim/sim_command.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct SimRun {
    int code = 0;
    std::string out;
    std::string err;
};

SimRun Sim(std::vector<std::string> args) {
    std::ostringstream out, err;
    SimRun run;
    run.code = app::RunSimCommand(args, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// A final newline adds no empty entry: "a\nb\n" gives two lines, which is what the counts in the
// tests build on.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Reads the wins from the last line, so `out` must hold at least one:
// {"levels":8,"won":6,"win_rate":0.750} gives 6. A line of another shape fails the test and gives
// -1.
int WonCount(const std::string& out) {
    std::smatch m;
    // A named string, because the match results point into it and must not outlive it.
    std::string last = Lines(out).back();
    EXPECT_TRUE(std::regex_match(
        last, m, std::regex(R"(\{"levels":\d+,"won":(\d+),"win_rate":\d\.\d{3}\})")))
        << last;
    return m.size() > 1 ? std::stoi(m[1]) : -1;
}

TEST(SimCommand, SameSeedPrintsTheSameBytesAndALevelPlaysAlikeInAnyRange) {
    for (const char* bot : {"greedy", "random"}) {
        SCOPED_TRACE(bot);
        std::vector<std::string> args = {"--levels", "4-9", "--seed",  "42",
                                         "--bot",    bot,   "--helps", "all"};
        SimRun first = Sim(args);
        SimRun second = Sim(args);
        ASSERT_EQ(first.code, 0) << first.err;
        EXPECT_EQ(first.out, second.out);
        // Levels 4 to 9 are six lines, and the summary is the seventh.
        ASSERT_EQ(Lines(first.out).size(), 7u);
        // The whole line has to match, so a renamed, reordered or added field fails here.
        EXPECT_TRUE(std::regex_match(
            Lines(first.out)[0],
            std::regex(
                R"(\{"level":4,"map":4,"tiles":\d+,"won":(true|false),"taps":\d+,"undos":\d+,)"
                R"("shuffles":\d+,"continues":[01],"frames":\d+\})")))
            << Lines(first.out)[0];

        SimRun alone = Sim({"--levels", "7", "--seed", "42", "--bot", bot, "--helps", "all"});
        // Level 7 is the fourth line of a range that starts at 4, hence index 3. Equal lines mean
        // that playing 4 to 6 first leaves no trace in level 7; the summaries differ in their
        // level count and are not compared.
        EXPECT_EQ(Lines(alone.out)[0], Lines(first.out)[3]);
    }
    SimRun other = Sim({"--levels", "4-9", "--seed", "43", "--bot", "random"});
    SimRun again = Sim({"--levels", "4-9", "--seed", "42", "--bot", "random"});
    EXPECT_NE(other.out, again.out) << "the seed drives the deal and the random bot";
}

TEST(SimCommand, BadCommandLinesAreClearErrorsWithoutOutput) {
    // Code 2 stands for a command line that is refused, code 1 for a well-formed one whose files
    // cannot be found.
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* message;
    } cases[] = {
        {{"--levels", "118-121"}, 2, "level 121 is outside the level table (1-120)"},
        {{"--levels", "200"}, 2, "level 200 is outside the level table (1-120)"},
        {{"--levels", "0-3"}, 2, "--levels needs A-B"},
        {{"--levels", "5-2"}, 2, "--levels needs A-B"},
        {{}, 2, "--levels A-B is required"},
        {{"--levels", "1", "--bot", "clever"}, 2, "--bot is greedy or random"},
        {{"--levels", "1", "--helps", "some"}, 2, "--helps is none, undo or all"},
        {{"--levels", "1", "--seed", "x"}, 2, "--seed needs a whole number"},
        {{"--levels", "1", "--seed", "-1"}, 2, "--seed must lie in"},
        {{"--levels", "1", "--fast"}, 2, "unknown option --fast"},
        {{"--levels", "1", "--assets", "/nonexistent"}, 1, "cannot find the level table"},
    };
    for (const Case& c : cases) {
        SimRun run = Sim(c.args);
        EXPECT_EQ(run.code, c.code) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Even a range that begins with valid levels, such as 118-121, must be refused before any
        // level is printed.
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
}

TEST(SimCommand, GreedyBotBeatsRandomBotOnSmallLevels) {
    int greedy = 0, random = 0;
    for (const char* seed : {"1", "2", "3"}) {
        greedy += WonCount(Sim({"--levels", "3-10", "--seed", seed, "--bot", "greedy"}).out);
        random += WonCount(Sim({"--levels", "3-10", "--seed", seed, "--bot", "random"}).out);
    }
    EXPECT_GT(greedy, random);
    // Three seeds times the eight levels 3 to 10 make 24, so the greedy bot has to win every one.
    EXPECT_EQ(greedy, 24) << "the first levels are meant to be easy";
}

TEST(SimCommand, LogFileHoldsTheGamesLinesTaggedWithTheirLevel) {
    std::string path = (std::filesystem::path(TT_BINARY_DIR) / "sim_command_test.log").string();
    SimRun run = Sim({"--levels", "1-2", "--log", path});
    ASSERT_EQ(run.code, 0) << run.err;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> lines = Lines(text.str());
    // Looks for a complete line, so the level tag and the text after it must both be exact.
    auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    // The game counts levels from 0 while the tag counts from 1: level 1 logs index 0, and level 2
    // logs index 1.
    EXPECT_TRUE(has("[level 1] [Info] Init For LevelIndex:0"));
    EXPECT_TRUE(has("[level 1] [Info] Win"));
    EXPECT_TRUE(has("[level 2] [Info] Init For LevelIndex:1"));
    EXPECT_TRUE(has("[level 2] [Info] Request Generate MapIndex:1"));

    SimRun bad = Sim({"--levels", "1", "--log", "/nonexistent/dir/sim.log"});
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find("cannot write the log file"), std::string::npos);
}

}  // namespace

namespace {

// A file that cannot be opened gives an empty string; the search for each level's tag then fails
// in the test below.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// With --winnable every deal played is one the solver proved; a deal proven at once is played
// exactly as without the option (the check draws nothing from the game's random stream).
TEST(SimCommandTest, WinnableDealsAreProvenAndAFirstProvenDealPlaysAsWithoutTheOption) {
    // The process id in the name keeps test processes running side by side from writing to the
    // same log.
    const auto log = std::filesystem::temp_directory_path() /
                     ("tt_winnable_" + std::to_string(::getpid()) + ".log");
    SimRun winnable = Sim({"--levels", "95-100", "--seed", "3", "--winnable", "--log", log.string()});
    ASSERT_EQ(winnable.code, 0) << winnable.err;
    const std::string said = ReadAll(log);
    std::filesystem::remove(log);
    EXPECT_EQ(said.find("No Deal Proven Winnable"), std::string::npos);
    SimRun plain = Sim({"--levels", "95-100", "--seed", "3"});
    const std::vector<std::string> a = Lines(winnable.out), b = Lines(plain.out);
    // Has to hold before the loop, which uses the same index for both lists.
    ASSERT_EQ(a.size(), b.size());
    int atOnce = 0;
    for (int level = 95; level <= 100; ++level) {
        const std::string tag = "[level " + std::to_string(level) + "] [Info] Winnable Deal After ";
        const std::size_t at = said.find(tag);
        ASSERT_NE(at, std::string::npos) << level;
        // The space is part of the comparison, so only the number 0 itself matches: "0 " does, "10
        // " and "3 " do not.
        if (said.compare(at + tag.size(), 2, "0 ") == 0) {
            ++atOnce;
            EXPECT_EQ(a[level - 95], b[level - 95]) << level;
        }
    }
    // At least one deal must be proven at once, or the comparison with the plain run would never
    // have taken place.
    EXPECT_GT(atOnce, 0);
}

}  // namespace
