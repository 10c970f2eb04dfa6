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

constexpr milliseconds kInterval{50};

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Step {
    int atMs;        // when the frame ends
    bool presented;  // whether it put a new picture on screen
    bool described;  // whether the screen must be described after it
};

struct Case {
    const char* name;
    std::vector<Step> frames;
};

// A reader polling the file must see the screen at rest soon after it comes to rest, and
// a change that follows a rest at once; while pictures keep changing it may lag a little.
TEST(DebugStateFile, DescribesAtRestAtOnceAndWhileChangingAtMostOnceAnInterval) {
    const std::vector<Case> cases = {
        {"the first frame", {{0, false, true}}},
        {"frames that keep changing, 16 ms apart",
         {{0, true, true},
          {16, true, false},
          {33, true, false},
          {50, true, true},
          {66, true, false},
          {83, true, false},
          {100, true, true}}},
        {"the first frame at rest after changes",
         {{0, true, true}, {16, true, false}, {33, false, true}, {50, false, false}}},
        {"a rest after a change already described",
         {{0, true, true}, {16, false, false}, {33, false, false}}},
        {"a still screen, looked at once an interval",
         {{0, false, true}, {20, false, false}, {49, false, false}, {60, false, true}}},
        {"a change after a long rest",
         {{0, false, true}, {1000, true, true}, {1016, true, false}, {1033, false, true}}},
    };
    for (const Case& c : cases) {
        const std::filesystem::path folder = testing_support::TestFolder("app");
        std::filesystem::create_directories(folder);
        DebugStateFile file((folder / "state.json").string(), kInterval);
        const DebugStateFile::Clock::time_point start{std::chrono::seconds(100)};
        long presented = 0;
        for (const Step& s : c.frames) {
            presented += s.presented ? 1 : 0;
            bool asked = false;
            file.Frame(presented, start + milliseconds(s.atMs), [&] {
                asked = true;
                return std::string("{\"frame\":") + std::to_string(s.atMs) + ",\"n\":1}";
            });
            EXPECT_EQ(asked, s.described) << c.name << ", frame at " << s.atMs << " ms";
        }
    }
}

// The counters lead and are taken together; a description that differs only in its frame
// number leaves the file as it was, unless frames were put on screen since.
TEST(DebugStateFile, WritesCountersWithTheDescriptionAndSkipsFrameOnlyChanges) {
    const std::filesystem::path folder = testing_support::TestFolder("app");
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / "state.json";
    std::filesystem::remove(path);
    DebugStateFile file(path.string(), kInterval);
    const DebugStateFile::Clock::time_point start{std::chrono::seconds(100)};

    file.Frame(3, start, [] { return std::string(R"({"frame":7,"tiles":[1,2]})"); });
    const std::string first = Read(path);
    const auto j = nlohmann::ordered_json::parse(first);
    std::vector<std::string> keys;
    for (const auto& [k, v] : j.items())
        keys.push_back(k);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"frame", "presented", "seconds", "cpuSeconds", "tiles"}));
    EXPECT_EQ(j["frame"], 7);
    EXPECT_EQ(j["presented"], 3);
    EXPECT_DOUBLE_EQ(j["seconds"].get<double>(), 100.0);
    EXPECT_GT(j["cpuSeconds"].get<double>(), 0.0);
    EXPECT_EQ(j["tiles"], nlohmann::json::array({1, 2}));

    file.Frame(3, start + milliseconds(60),
               [] { return std::string(R"({"frame":8,"tiles":[1,2]})"); });
    EXPECT_EQ(Read(path), first);
    EXPECT_EQ(file.described(), 2);
    EXPECT_EQ(file.written(), 1);

    file.Frame(4, start + milliseconds(120),
               [] { return std::string(R"({"frame":9,"tiles":[1,2]})"); });
    EXPECT_EQ(nlohmann::json::parse(Read(path))["presented"], 4);

    file.Frame(4, start + milliseconds(180),
               [] { return std::string(R"({"frame":10,"tiles":[2]})"); });
    const auto k = nlohmann::json::parse(Read(path));
    EXPECT_EQ(k["frame"], 10);
    EXPECT_EQ(k["presented"], 4);
    EXPECT_EQ(k["tiles"], nlohmann::json::array({2}));
    EXPECT_EQ(file.written(), 3);
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".writing"));

    // A description with nothing but its frame number still carries the counters.
    DebugStateFile bare((folder / "bare.json").string(), kInterval);
    bare.Frame(1, start, [] { return std::string(R"({"frame":1})"); });
    EXPECT_EQ(nlohmann::json::parse(Read(folder / "bare.json"))["presented"], 1);
}

}  // namespace
