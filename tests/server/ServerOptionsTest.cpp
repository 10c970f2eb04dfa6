/*
 * Checks how command-line options fill a ServerConfig and which command lines are turned down.
 * parse() stands in for main(): it builds the argument array and passes back the OptionsResult.
 * Each call gets a new ServerConfig, so no value carries over from an earlier parse.
 */
#include <gtest/gtest.h>

#include <vector>

#include "score_server/ServerOptions.h"

namespace score_server {
namespace {

OptionsResult parse(std::vector<const char*> args, ServerConfig& config) {
    // The first slot of argv is the program name, so the options under test must start at index 1.
    args.insert(args.begin(), "tiletrio-server");
    std::string error;
    return parseServerOptions(static_cast<int>(args.size()), args.data(), config, error);
}

TEST(ServerOptionsTest, DefaultsAndEveryOption) {
    ServerConfig config;
    ASSERT_EQ(parse({"--port", "0", "--db", "s.db"}, config), OptionsResult::Run);
    EXPECT_EQ(config.host, "127.0.0.1");
    EXPECT_EQ(config.apps, std::vector<std::string>{"tiletrio"});

    ServerConfig full;
    // A repeated --app adds to the list, and the given names replace the default "tiletrio"
    // instead of joining it.
    ASSERT_EQ(parse({"--port", "8080", "--db", "x.db", "--app", "a", "--app", "b", "--host",
                     "0.0.0.0", "--country", "France", "--country-code", "FR"},
                    full),
              OptionsResult::Run);
    EXPECT_EQ(full.port, 8080);
    EXPECT_EQ(full.dbPath, "x.db");
    EXPECT_EQ(full.apps, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(full.host, "0.0.0.0");
    EXPECT_EQ(full.countryName, "France");
    EXPECT_EQ(full.countryCode, "FR");
}

TEST(ServerOptionsTest, RefusesIncompleteOrBadCommandLines) {
    // The cases are, in order: no port, no database, a port above 65535, a negative port, trailing
    // letters after a number, an option without its value, and an unknown option.
    const std::vector<std::vector<const char*>> cases = {
        {"--db", "s.db"},
        {"--port", "0"},
        {"--port", "70000", "--db", "s.db"},
        {"--port", "-1", "--db", "s.db"},
        {"--port", "12x", "--db", "s.db"},
        {"--port", "0", "--db"},
        {"--port", "0", "--db", "s.db", "--colour", "red"},
    };
    for (const auto& args : cases) {
        ServerConfig config;
        EXPECT_EQ(parse(args, config), OptionsResult::Error) << testing::PrintToString(args);
    }
    ServerConfig config;
    EXPECT_EQ(parse({"--help"}, config), OptionsResult::Help);
}

}  // namespace
}  // namespace score_server
