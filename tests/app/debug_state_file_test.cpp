#include "app/debug_state_file.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_folder.h"

namespace {

using app::DebugStateFile;
using std::chrono::milliseconds;

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DebugStateFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(folder_);
        std::filesystem::remove(path_);
    }
    nlohmann::ordered_json Answer(long long ask, const std::string& description) {
        EXPECT_TRUE(file_.Answer(ask, [&] { return description; }));
        return nlohmann::ordered_json::parse(Read(path_));
    }

    const std::filesystem::path folder_ = testing_support::TestFolder("app");
    const std::filesystem::path path_ = folder_ / "state.json";
    DebugStateFile file_{path_.string()};
    const DebugStateFile::Clock::time_point start_{std::chrono::seconds(100)};
};

// Nobody asking costs no description and no write, however many frames go by.
TEST_F(DebugStateFileTest, WritesNothingUntilAsked) {
    for (int i = 0; i < 100; ++i)
        file_.Frame(i, start_ + milliseconds(16 * i));
    EXPECT_FALSE(std::filesystem::exists(path_));
    EXPECT_EQ(file_.written(), 0);
}

// The answer names its ask and carries the counters right after the frame number.
TEST_F(DebugStateFileTest, AnswersWithTheAskAndTheCountersAfterTheFrameNumber) {
    file_.Frame(3, start_);
    const auto j = Answer(41, R"({"frame":7,"tiles":[1,2]})");
    std::vector<std::string> keys;
    for (const auto& [k, v] : j.items())
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"frame", "answer", "presented", "seconds",
                                              "cpuSeconds", "tiles"}));
    EXPECT_EQ(j["frame"], 7);
    EXPECT_EQ(j["answer"], 41);
    EXPECT_EQ(j["presented"], 3);
    EXPECT_DOUBLE_EQ(j["seconds"].get<double>(), 100.0);
    EXPECT_GT(j["cpuSeconds"].get<double>(), 0.0);
    EXPECT_EQ(j["tiles"], nlohmann::json::array({1, 2}));
    EXPECT_FALSE(std::filesystem::exists(path_.string() + ".writing"));

    // A description with nothing but its frame number still carries them.
    EXPECT_EQ(Answer(42, R"({"frame":8})")["answer"], 42);
}

// The clocks stop with the last frame put on screen: an ask long after tiles came to rest
// still measures up to the moment they did.
TEST_F(DebugStateFileTest, TakesTheClocksWhenAFrameWasLastPutOnScreen) {
    struct Step {
        int atMs;
        long presented;
        double seconds;  // what an answer after this frame says
    };
    const std::vector<Step> steps = {
        {0, 10, 100.0},    {16, 11, 100.016},  {33, 12, 100.033},
        {50, 12, 100.033}, {900, 12, 100.033}, {916, 13, 100.916},
    };
    long long ask = 0;
    for (const Step& s : steps) {
        file_.Frame(s.presented, start_ + milliseconds(s.atMs));
        const auto j = Answer(++ask, R"({"frame":1})");
        EXPECT_EQ(j["presented"], s.presented) << "at " << s.atMs << " ms";
        EXPECT_NEAR(j["seconds"].get<double>(), s.seconds, 1e-9) << "at " << s.atMs << " ms";
    }
}

TEST_F(DebugStateFileTest, SaysWhenTheFileCannotBeWritten) {
    DebugStateFile nowhere((folder_ / "missing" / "state.json").string());
    nowhere.Frame(1, start_);
    EXPECT_FALSE(nowhere.Answer(1, [] { return std::string(R"({"frame":1})"); }));
    EXPECT_EQ(nowhere.written(), 0);
}

}  // namespace
