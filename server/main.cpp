// tiletrio-server: the server the game logs in to, posts scores to and reads its top lists
// from. Runs until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "server/ads/ad_network_module.h"
#include "server/analytics/collector_module.h"
#include "server/core/flags.h"
#include "server/core/server.h"
#include "server/leaderboard/leaderboard_module.h"
#include "server/remote_config/config_module.h"

int main(int argc, char** argv) {
    server::Server host;
    host.AddModule(std::make_unique<server::leaderboard::LeaderboardModule>());
    host.AddModule(std::make_unique<server::ads::AdNetworkModule>());
    host.AddModule(std::make_unique<server::analytics::CollectorModule>());
    host.AddModule(std::make_unique<server::remote_config::ConfigModule>());

    server::Flags flags;
    host.AddFlags(flags);
    std::string error;
    switch (flags.Parse(argc, argv, error)) {
        case server::Flags::Result::Help:
            std::printf("%s", flags.Usage("tiletrio-server").c_str());
            return EXIT_SUCCESS;
        case server::Flags::Result::Error:
            std::fprintf(stderr, "tiletrio-server: %s\n%s", error.c_str(),
                         flags.Usage("tiletrio-server").c_str());
            return 2;
        case server::Flags::Result::Run:
            break;
    }

    // Block the stop signals before any thread starts, so only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A client that hangs up mid-answer must not end the server.
    std::signal(SIGPIPE, SIG_IGN);

    if (!host.Start(error)) {
        std::fprintf(stderr, "tiletrio-server: %s\n", error.c_str());
        return 1;
    }
    std::printf("listening on %s:%d\n", host.Host().c_str(), host.Port());
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    host.Stop();
    return EXIT_SUCCESS;
}
