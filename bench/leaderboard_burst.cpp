// bench-deps: tt_leaderboard tt_backend_headless tt_server_leaderboard
// Twenty devices logging in and posting a score at once through one HTTP client against the
// reference server on loopback; requests per second over the whole exchange.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "backend/headless/headless_backend.h"
#include "core/log.h"
#include "leaderboard/leaderboard_manager.h"
#include "platform/http_client.h"
#include "server/core/server.h"
#include "server/leaderboard/leaderboard_module.h"

static void BM_LeaderboardBurst(benchmark::State& state) {
    const int devices = static_cast<int>(state.range(0));
    core::Log::SetEnabled(false);
    const auto dir = std::filesystem::temp_directory_path() / "tt_leaderboard_bench";
    // The library may call this function several times while it settles on an iteration count, so
    // each call starts with an empty directory and no scores left from the last.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    server::ServerConfig config;
    config.dbPath = (dir / "scores.db").string();
    server::Server host(config);
    // Twenty devices from one address, posting round numbers at once.
    server::leaderboard::LeaderboardConfig board;
    board.loginsPerMinute = 0;
    board.accountsPerMinute = 0;
    board.levelBonus = server::leaderboard::ScoreApi::kMaxScore;
    host.AddModule(std::make_unique<server::leaderboard::LeaderboardModule>(board));
    std::string error;
    if (!host.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Read after Start has succeeded, since the configuration above names no port.
    const std::string base = "http://127.0.0.1:" + std::to_string(host.Port());

    engine::World world;
    backend::HeadlessBackend backend(world);
    // Shared by all the managers, so their requests compete inside one client.
    auto* http = world.CreateAsset<net::HttpService>("HttpService");
    std::vector<Packs::LeaderboardManager*> managers;
    for (int i = 0; i < devices; ++i) {
        auto* m = world.CreateAsset<Packs::LeaderboardManager>("LeaderboardManager");
        m->appName = "tiletrio";
        m->deviceId = "bench-" + std::to_string(i);
        m->urlLogin = base + "/login";
        m->urlUpdateUser = base + "/update";
        m->urlGetTop = base + "/top";
        m->http = http;
        managers.push_back(m);
    }
    long requests = 0, errors = 0;
    int round = 0;
    for (auto _ : state) {
        int done = 0;
        ++round;
        for (auto* m : managers) {
            // Drops the token of the previous round, so each round begins with a login.
            m->Token.clear();
            m->Login([&, m](bool ok) {
                ++done;
                if (!ok) {
                    ++errors;
                    return;
                }
                // Posted from inside the login callback, so a score goes out only after its own
                // login succeeded. The score is the round number and rises by one each iteration.
                m->PostScore(round, [&](bool posted) {
                    ++done;
                    if (!posted)
                        ++errors;
                });
            });
        }
        // With 20 devices and no errors the wait ends at 40 callbacks, 20 logins and 20 posts. The
        // frame limit ends it if answers stop coming.
        for (int frames = 0; done < 2 * devices - static_cast<int>(errors) && frames < 100000;
             ++frames) {
            backend.Step();
            // Gives the other threads time to work between frames instead of spinning.
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        // Counts callbacks, so failed requests are included in the rate.
        requests += done;
    }
    state.counters["requests_per_second"] =
        benchmark::Counter(static_cast<double>(requests), benchmark::Counter::kIsRate);
    state.counters["errors"] = static_cast<double>(errors);
    // The world goes first (declared after the server), closing its kept-alive connections.
}
// Real time is needed because this thread sleeps between frames, and CPU time would leave those
// waits out of the rate.
BENCHMARK(BM_LeaderboardBurst)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();
