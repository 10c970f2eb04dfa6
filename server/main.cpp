// tiletrio-server: the score server the game logs in to, posts scores to and reads its
// top lists from. Runs until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "score_server/ScoreServer.h"
#include "score_server/ServerOptions.h"

int main(int argc, char** argv) {
    score_server::ServerConfig config;
    std::string error;
    switch (score_server::parseServerOptions(argc, argv, config, error)) {
        case score_server::OptionsResult::Help:
            std::printf("%s", score_server::serverUsage().c_str());
            return EXIT_SUCCESS;
        case score_server::OptionsResult::Error:
            std::fprintf(stderr, "tiletrio-server: %s\n%s", error.c_str(),
                         score_server::serverUsage().c_str());
            return 2;
        case score_server::OptionsResult::Run:
            break;
    }

    // Block the stop signals before any thread starts, so only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    score_server::ScoreServer server(config);
    if (!server.start(error)) {
        std::fprintf(stderr, "tiletrio-server: %s\n", error.c_str());
        return 1;
    }
    std::printf("listening on %s:%d\n", server.host().c_str(), server.port());
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return EXIT_SUCCESS;
}
