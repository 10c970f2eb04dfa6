/*
 * Runs the content checker for levels and maps over fixture folders and reads its text report.
 * Sound content must give exit code 0 and a summary; broken content gives a nonzero code and one
 * line per problem, naming file and index. Files that can't be read are reported in the same way.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "board/levels_check.h"

using namespace GameComponents;

namespace {

// TT_SOURCE_DIR is a string set at build time, so the fixtures are found whatever the working
// directory.
const std::string kFixtures = std::string(TT_SOURCE_DIR) + "/tests/board/fixtures";

TEST(LevelsCheckTest, SoundContentPassesWithASummary) {
    std::ostringstream out;
    int icons = IconCountOfAtlasFile(kFixtures + "/good/icons.json");
    EXPECT_EQ(icons, 3);
    EXPECT_EQ(RunLevelsCheck(kFixtures + "/good/levels.json", kFixtures + "/good/maps", out, icons),
              0)
        << out.str();
    EXPECT_NE(out.str().find("levels: 2"), std::string::npos) << out.str();
    // The spaces belong to the expected table row, so a change to the column widths breaks this
    // check.
    EXPECT_NE(out.str().find("map_002.json              6       2"), std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("0 problem(s)"), std::string::npos);
}

TEST(LevelsCheckTest, EveryProblemIsOneLineWithFileAndIndex) {
    std::ostringstream out;
    // The last argument is the icon count, against which level difficulty is measured: 9 is above
    // 3. Map numbers start at 1, and the file that doesn't parse still counts towards the range
    // 1..3.
    int rc = RunLevelsCheck(kFixtures + "/broken/levels.json", kFixtures + "/broken/maps", out, 3);
    EXPECT_NE(rc, 0);
    const std::string text = out.str();
    const char* expected[] = {
        "map_001.json: position \"p\" is not three integers",
        "map_001.json: layer 0 tile 2: is not three integers",
        "map_001.json: tile count 4 is not a multiple of three",
        "map_001.json: layer 0 tile 1: same position and depth (0, 0, 0) as layer 0 tile 0",
        "map_002.json: JSON does not parse",
        "map_003.json: layer 0: key \"p\" is missing",
        "map_003.json: layer 1 tile 0: is not three integers",
        "map_003.json: tile count 5 is not a multiple of three",
        "levels.json: level 1: key \"Map\" is missing",
        "levels.json: level 1: key \"BaseGold\" is not an integer",
        "levels.json: level 1: difficulty 9 is above the icon count 3",
        "levels.json: level 1: map 0 is out of range (1..3)",
        "levels.json: level 2: key \"StarGold3\" is not an integer",
        "levels.json: level 2: map 7 is out of range (1..3)",
    };
    // The added newline makes sure the message ends there, with nothing after it.
    for (const char* line : expected)
        EXPECT_NE(text.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(text.find("levels.json: level 0"), std::string::npos) << "row 0 is sound";
}

TEST(LevelsCheckTest, MissingOrUnreadableFilesAreReportedNotFatal) {
    std::ostringstream out;
    // Both problems must appear in one run: missing levels don't stop the search for maps.
    EXPECT_NE(RunLevelsCheck(kFixtures + "/nowhere.json", kFixtures + "/nowhere", out), 0);
    EXPECT_NE(out.str().find("nowhere.json: cannot be read"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("no map_*.json files"), std::string::npos);
    std::ostringstream notArray;
    // A map file is given in place of the level table; it parses, but not as an array.
    EXPECT_NE(
        RunLevelsCheck(kFixtures + "/broken/maps/map_003.json", kFixtures + "/good/maps", notArray),
        0);
    EXPECT_NE(notArray.str().find("map_003.json: is not a JSON array"), std::string::npos);
    // -1 tells an unreadable atlas apart from one with no icons.
    EXPECT_EQ(IconCountOfAtlasFile(kFixtures + "/broken/maps/map_002.json"), -1);
}

}  // namespace
