// bench-deps: tt_server_leaderboard PkgConfig::HTTPLIB
// Loopback load on the score server: signed updates, top lists and logins per second from
// 1 and 8 client threads, each with its own keep-alive connection and player.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "server/core/digest.h"
#include "server/core/server.h"
#include "server/leaderboard/leaderboard_module.h"

namespace {

constexpr int kPlayers = 1000;
constexpr int kMaxThreads = 8;

struct Player {
    std::string token;
};

struct Fixture {
    std::string dir;
    std::unique_ptr<server::Server> host;
    std::vector<Player> players;

    Fixture() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tt_server_bench_XXXXXX").string();
        dir = mkdtemp(pattern.data());
        server::ServerConfig config;
        config.dbPath = dir + "/scores.db";
        host = std::make_unique<server::Server>(config);
        // Threads of one address logging in and posting at full speed: its own limits.
        server::leaderboard::LeaderboardConfig board;
        board.loginsPerMinute = 0;
        board.accountsPerMinute = 0;
        board.levelBonus = server::leaderboard::ScoreApi::kMaxScore;
        host->AddModule(std::make_unique<server::leaderboard::LeaderboardModule>(board));
        std::string error;
        if (!host->Start(error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        httplib::Client cli = client();
        for (int i = 0; i < kPlayers; ++i) {
            players.push_back({login(cli, "bench-" + std::to_string(i))});
            post(cli, "/update", "{\"score\":" + std::to_string((i * 7919) % 5000) + "}",
                 players.back().token);
        }
    }
    ~Fixture() {
        host.reset();
        std::filesystem::remove_all(dir);
    }

    httplib::Client client() const {
        httplib::Client cli("127.0.0.1", host->Port());
        cli.set_keep_alive(true);
        cli.set_tcp_nodelay(true);  // as the game's HTTP client does
        cli.set_connection_timeout(2);
        cli.set_read_timeout(5);
        return cli;
    }

    static int post(httplib::Client& cli, const char* path, const std::string& body,
                    const std::string& token) {
        httplib::Headers headers{{"X-Sign", server::Md5Hex(body + server::Md5Hex(token))}};
        if (!token.empty()) {
            headers.emplace("Authorization", "Bearer " + token);
        }
        auto res = cli.Post(path, headers, body, "application/json");
        return res ? res->status : 0;
    }

    static std::string login(httplib::Client& cli, const std::string& device) {
        const std::string body = "{\"appName\":\"tiletrio\",\"deviceId\":\"" + device + "\"}";
        httplib::Headers headers{{"X-Sign", server::Md5Hex(body + server::Md5Hex(""))}};
        auto res = cli.Post("/login", headers, body, "application/json");
        if (!res || res->status != 200) {
            return {};
        }
        return nlohmann::json::parse(res->body).value("accessToken", "");
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void report(benchmark::State& state, int64_t errors) {
    state.counters["req_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["errors"] = benchmark::Counter(static_cast<double>(errors));
}

void BM_Update(benchmark::State& state) {
    Fixture& f = fixture();
    httplib::Client cli = f.client();
    const Player& player = f.players[static_cast<size_t>(state.thread_index())];
    int64_t score = 5000;
    int64_t errors = 0;
    for (auto _ : state) {
        if (Fixture::post(cli, "/update", "{\"score\":" + std::to_string(++score) + "}",
                          player.token) != 200) {
            ++errors;
        }
    }
    report(state, errors);
}

void BM_Top(benchmark::State& state, const char* type, const char* mode) {
    Fixture& f = fixture();
    httplib::Client cli = f.client();
    const Player& player = f.players[static_cast<size_t>(state.thread_index()) * 97 + 13];
    const httplib::Headers headers{{"Authorization", "Bearer " + player.token}};
    const std::string path =
        std::string("/top?type=") + type + "&appName=tiletrio&mode=" + mode + "&limit=50";
    int64_t errors = 0;
    for (auto _ : state) {
        auto res = cli.Get(path.c_str(), headers);
        if (!res || res->status != 200) {
            ++errors;
        }
    }
    report(state, errors);
}

void BM_Login(benchmark::State& state) {
    Fixture& f = fixture();
    httplib::Client cli = f.client();
    const std::string device = "bench-" + std::to_string(state.thread_index());
    int64_t errors = 0;
    for (auto _ : state) {
        if (Fixture::login(cli, device).empty()) {
            ++errors;
        }
    }
    report(state, errors);
}

void BM_TopAllNormal(benchmark::State& state) {
    BM_Top(state, "all", "normal");
}
void BM_TopAllAround(benchmark::State& state) {
    BM_Top(state, "all", "around");
}
void BM_TopTodayAround(benchmark::State& state) {
    BM_Top(state, "today", "around");
}

// Bounded: each case runs for about half a second of wall time.
#define TT_LOAD(fn) BENCHMARK(fn)->Threads(1)->Threads(kMaxThreads)->UseRealTime()->MinTime(0.5)

TT_LOAD(BM_Update);
TT_LOAD(BM_TopAllNormal);
TT_LOAD(BM_TopAllAround);
TT_LOAD(BM_TopTodayAround);
TT_LOAD(BM_Login);

}  // namespace
