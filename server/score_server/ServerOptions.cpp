/*
 * Turns the command line into a `ServerConfig`, writing each value as it is read, so after an
 * error or a help request the config may be partly filled. Options not given keep the values the
 * config came with.
 */
#include "score_server/ServerOptions.h"

#include <charconv>
#include <string_view>

namespace score_server {

std::string serverUsage() {
    return "usage: tiletrio-server --port P --db FILE [--app NAME]... [--host ADDR]\n"
           "                       [--country NAME] [--country-code CODE]\n"
           "  --port 0 picks a free port; the first line of output names it.\n";
}

OptionsResult parseServerOptions(int argc, const char* const* argv, ServerConfig& config,
                                 std::string& error) {
    bool havePort = false;
    bool appsNamed = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--help" || option == "-h") {
            return OptionsResult::Help;
        }
        // Every option but help takes a value, so an unknown option in last place is reported as
        // missing its value.
        if (i + 1 >= argc) {
            error = "missing value for " + std::string(option);
            return OptionsResult::Error;
        }
        const std::string value = argv[++i];
        if (option == "--port") {
            int port = -1;
            const char* end = value.data() + value.size();
            auto [ptr, ec] = std::from_chars(value.data(), end, port);
            // The whole value must be a number: "80x" stops before the end and is refused, while
            // "-1" parses but fails the range check.
            if (value.empty() || ec != std::errc() || ptr != end || port < 0 || port > 65535) {
                error = "bad port " + value;
                return OptionsResult::Error;
            }
            config.port = port;
            havePort = true;
        } else if (option == "--db") {
            config.dbPath = value;
        } else if (option == "--app") {
            // Only the first --app clears the default list; later ones add to it.
            if (!appsNamed) {
                config.apps.clear();
                appsNamed = true;
            }
            config.apps.push_back(value);
        } else if (option == "--host") {
            config.host = value;
        } else if (option == "--country") {
            config.countryName = value;
        } else if (option == "--country-code") {
            config.countryCode = value;
        } else {
            error = "unknown option " + std::string(option);
            return OptionsResult::Error;
        }
    }
    // Port 0 is a valid request, so a flag, not the number, tells whether --port was given.
    if (!havePort || config.dbPath.empty()) {
        error = "--port and --db are required";
        return OptionsResult::Error;
    }
    return OptionsResult::Run;
}

}  // namespace score_server
