// bench-deps: tt_server_leaderboard PkgConfig::HTTPLIB CURL::libcurl
// Loopback load on the score server: signed updates, top lists and logins per second from
// 1 and 8 client threads, each with its own keep-alive connection and player; and a crowd
// of 1,000 players arriving at once, each from its own address under the default limits.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "server/core/digest.h"
#include "server/core/server.h"
#include "server/leaderboard/leaderboard_module.h"

namespace {

// Fixture seeds this many players before the first measurement. BM_Top reaches index 7 * 97 + 13 =
// 692 at kMaxThreads = 8, so raising the thread count or lowering this number needs that sum
// checked against the vector's size.
constexpr int kPlayers = 1000;
constexpr int kMaxThreads = 8;

struct Player {
    std::string token;
};

// One live server with its seeded players, shared by the update, top-list and login benchmarks.
// The crowd benchmark starts servers of its own instead.
struct Fixture {
    std::string dir;
    std::unique_ptr<server::Server> host;
    std::vector<Player> players;

    Fixture() {
        // mkdtemp overwrites the trailing XXXXXX in place, so the pattern has to be a mutable
        // string and not a literal.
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
        // Seeding gives brand-new players scores up to 4999 and BM_Update then climbs from 5001,
        // so the bonus is set to the largest score the API knows.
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
            // 7919 is prime and shares no factor with 5000, so the 1,000 scores are distinct and
            // scattered over 0..4999: player 1 gets 2919, player 2 gets 838. The list order
            // therefore differs from the login order.
            post(cli, "/update", "{\"score\":" + std::to_string((i * 7919) % 5000) + "}",
                 players.back().token);
        }
    }
    // The server goes first because its database file lives in the folder that is deleted next.
    ~Fixture() {
        host.reset();
        std::filesystem::remove_all(dir);
    }

    // Each caller gets its own client and so its own connection, kept open between requests; the
    // measured loops then time requests and not TCP handshakes. A server that stops answering ends
    // the call after the timeout, and the callers count it as an error.
    httplib::Client client() const {
        httplib::Client cli("127.0.0.1", host->Port());
        cli.set_keep_alive(true);
        cli.set_tcp_nodelay(true);  // as the game's HTTP client does
        cli.set_connection_timeout(2);
        cli.set_read_timeout(5);
        return cli;
    }

    // The signature is MD5(body + MD5(token)), with the inner hash as hex text, so it must be
    // computed over exactly the bytes that are sent. A transport failure gives 0, which no HTTP
    // status uses, so comparing with 200 catches both kinds of failure.
    static int post(httplib::Client& cli, const char* path, const std::string& body,
                    const std::string& token) {
        httplib::Headers headers{{"X-Sign", server::Md5Hex(body + server::Md5Hex(token))}};
        if (!token.empty()) {
            headers.emplace("Authorization", "Bearer " + token);
        }
        auto res = cli.Post(path, headers, body, "application/json");
        return res ? res->status : 0;
    }

    // Signs the way post does for an empty token and sends no Authorization header. A failed
    // request or a reply without accessToken gives an empty string, which BM_Login counts as an
    // error.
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

// The first benchmark to call this builds the server and seeds it; other threads arriving
// meanwhile wait, as C++ guarantees for local statics. Callers do it before their timed loop, so
// the seeding is not measured. The folder is removed at program exit.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Runs once in each thread with that thread's own counts. The library sums counters over the
// threads, so req_per_s is the rate of all clients together and errors is their total.
void report(benchmark::State& state, int64_t errors) {
    state.counters["req_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["errors"] = benchmark::Counter(static_cast<double>(errors));
}

void BM_Update(benchmark::State& state) {
    Fixture& f = fixture();
    httplib::Client cli = f.client();
    // Threads take players 0 to 7, so no two of them write the same score.
    const Player& player = f.players[static_cast<size_t>(state.thread_index())];
    // The first post carries 5001, above each seeded score, and each later one in the run is
    // higher by one, so a run keeps raising its player's score.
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
    // Thread 0 reads as player 13, thread 1 as 110, thread 7 as 692. The spread puts the readers
    // at different places in the list, and none of them is among players 0 to 7, whose scores
    // BM_Update changes.
    const Player& player = f.players[static_cast<size_t>(state.thread_index()) * 97 + 13];
    const httplib::Headers headers{{"Authorization", "Bearer " + player.token}};
    // Path and headers are built once, outside the loop, so that only the request and its reply
    // are timed.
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
    // These device ids were already logged in while seeding, so the loop measures returning
    // players and not the creation of accounts.
    const std::string device = "bench-" + std::to_string(state.thread_index());
    int64_t errors = 0;
    for (auto _ : state) {
        if (Fixture::login(cli, device).empty()) {
            ++errors;
        }
    }
    report(state, errors);
}

// BENCHMARK registers functions that take only the state, so these wrappers fix the list type and
// mode.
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

// Each line registers two runs, with 1 and with 8 threads. Rates use wall time because a client
// mostly waits for the server, which its CPU time would not show.
TT_LOAD(BM_Update);
TT_LOAD(BM_TopAllNormal);
TT_LOAD(BM_TopAllAround);
TT_LOAD(BM_TopTodayAround);
TT_LOAD(BM_Login);

// --- 1,000 players at once ---------------------------------------------------------------

// Many transfers in flight at once from one thread, each from a loopback address of its own.
class Crowd {
  public:
    // What Run hands to its callback. The status is 0 when the transfer failed, whatever the
    // reason, timeout included.
    struct Done {
        int player;
        long status;
        std::string body;
    };

    Crowd() : multi_(curl_multi_init()) {}
    // Frees only the multi handle. Transfers are freed in Run as they end, so each Send needs a
    // Run after it.
    ~Crowd() { curl_multi_cleanup(multi_); }

    // Only queues the transfer; nothing is sent until Run drives it. A null body makes it a GET,
    // otherwise it is a POST of a private copy, so the caller may change or drop its string at
    // once.
    void Send(int player, const std::string& source, const std::string& url,
              const std::string* body, const std::vector<std::string>& headers) {
        auto* t = new Transfer{player, curl_easy_init(), nullptr, {}, body ? *body : ""};
        for (const std::string& h : headers) {
            t->headers = curl_slist_append(t->headers, h.c_str());
        }
        curl_easy_setopt(t->easy, CURLOPT_URL, url.c_str());
        // The "host!" prefix tells libcurl that the rest is an address and not an interface name.
        // Binding the local end to it makes the server see a different client address for each
        // player.
        curl_easy_setopt(t->easy, CURLOPT_INTERFACE, ("host!" + source).c_str());
        curl_easy_setopt(t->easy, CURLOPT_HTTPHEADER, t->headers);
        // Bounds the life of each transfer, and with it the loop in Run, which waits for all of
        // them.
        curl_easy_setopt(t->easy, CURLOPT_TIMEOUT, 30L);
        curl_easy_setopt(t->easy, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(t->easy, CURLOPT_WRITEFUNCTION, &Crowd::Write);
        curl_easy_setopt(t->easy, CURLOPT_WRITEDATA, t);
        // Lets Run get from the finished easy handle back to its Transfer.
        curl_easy_setopt(t->easy, CURLOPT_PRIVATE, t);
        if (body != nullptr) {
            // libcurl keeps this pointer without copying the data, which is why the text lives in
            // the Transfer until the handle is cleaned up.
            curl_easy_setopt(t->easy, CURLOPT_POSTFIELDS, t->request.c_str());
            curl_easy_setopt(t->easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(t->request.size()));
        }
        curl_multi_add_handle(multi_, t->easy);
        ++running_;
    }

    // Runs until every transfer ended; `onDone` may send more.
    void Run(const std::function<void(const Done&)>& onDone) {
        // Loops on its own count and not on libcurl's, because a callback may add transfers after
        // curl_multi_perform has filled in `still`.
        while (running_ > 0) {
            int still = 0;
            curl_multi_perform(multi_, &still);
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
                if (msg->msg != CURLMSG_DONE) {
                    continue;
                }
                Transfer* t = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
                long status = 0;
                if (msg->data.result == CURLE_OK) {
                    curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &status);
                }
                // The result is read above because removing the handle invalidates msg. The header
                // list is freed after the easy handle that refers to it.
                curl_multi_remove_handle(multi_, t->easy);
                curl_easy_cleanup(t->easy);
                curl_slist_free_all(t->headers);
                --running_;
                // The reply is moved out and the transfer freed before the callback runs, so the
                // callback can call Send without meeting half-finished state.
                const Done done{t->player, status, std::move(t->response)};
                delete t;
                onDone(done);
            }
            // Sleeps until a socket is ready or 50 ms have passed, so the loop does not spin.
            curl_multi_poll(multi_, nullptr, 0, 50, nullptr);
        }
    }

  private:
    // Allocated by Send and deleted by Run. It stays at one address in between, since libcurl
    // holds pointers to it and to its request text.
    struct Transfer {
        int player;
        CURL* easy;
        curl_slist* headers;
        std::string response;
        std::string request;
    };
    // May be called several times for one reply, so it appends. Returning fewer bytes than it was
    // given would make libcurl abort the transfer.
    static size_t Write(char* data, size_t size, size_t count, void* self) {
        static_cast<Transfer*>(self)->response.append(data, size * count);
        return size * count;
    }

    CURLM* multi_;
    // Transfers sent and not yet taken out by Run.
    int running_ = 0;
};

// Each iteration goes through three stages against a new server: everyone logs in and posts a
// score, one client checks the full list, then everyone asks for their own rank. The two crowd
// stages are timed by hand, leaving out server start, list check and teardown.
void BM_ThousandPlayersAtOnce(benchmark::State& state) {
    constexpr int kCrowd = 1000;
    int64_t errors = 0;
    int64_t kept = 0;
    int64_t exactRanks = 0;
    double loginAndPostSeconds = 0;
    double rankSeconds = 0;
    for (auto _ : state) {
        // A new folder and database each time, so all logins create accounts in the later
        // iterations too.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tt_server_crowd_XXXXXX").string();
        const std::string dir = mkdtemp(pattern.data());
        server::ServerConfig config;
        config.dbPath = dir + "/scores.db";
        config.log = [](const std::string&) {};
        auto host = std::make_unique<server::Server>(config);
        host->AddModule(std::make_unique<server::leaderboard::LeaderboardModule>());
        std::string error;
        if (!host->Start(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const std::string base = "http://127.0.0.1:" + std::to_string(host->Port());
        auto source = [](int i) {
            return "127.0." + std::to_string(1 + i / 250) + "." + std::to_string(1 + i % 250);
        };
        // Scores a first level can give, so the score bound lets every one in at once.
        auto scoreOf = [](int i) { return 1 + (i * 7) % 41; };
        std::vector<std::string> tokens(kCrowd);
        std::vector<std::string> ids(kCrowd);
        std::vector<std::string> bodies(kCrowd);

        Crowd crowd;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kCrowd; ++i) {
            bodies[i] =
                "{\"appName\":\"tiletrio\",\"deviceId\":\"crowd-" + std::to_string(i) + "\"}";
            crowd.Send(i, source(i), base + "/login", &bodies[i],
                       {"Content-Type: application/json",
                        "X-Sign: " + server::Md5Hex(bodies[i] + server::Md5Hex(""))});
        }
        // Tells a player's two replies apart: while false, the reply is the login's and triggers
        // the score post; once true, it is the post's and ends the chain.
        std::vector<bool> posted(kCrowd, false);
        crowd.Run([&](const Crowd::Done& done) {
            const int i = done.player;
            if (done.status != 200) {
                ++errors;
                return;
            }
            if (posted[i]) {
                return;
            }
            const auto reply = nlohmann::json::parse(done.body, nullptr, false);
            tokens[i] = reply.value("accessToken", "");
            ids[i] = reply.is_object() ? reply["leaderboard"].value("userId", "") : "";
            posted[i] = true;
            bodies[i] = "{\"score\":" + std::to_string(scoreOf(i)) + "}";
            crowd.Send(i, source(i), base + "/update", &bodies[i],
                       {"Content-Type: application/json", "Authorization: Bearer " + tokens[i],
                        "X-Sign: " + server::Md5Hex(bodies[i] + server::Md5Hex(tokens[i]))});
        });
        loginAndPostSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        // Every score kept, in order, and each player's own rank where the list puts it.
        std::map<std::string, int> playerOfId;
        for (int i = 0; i < kCrowd; ++i) {
            playerOfId[ids[i]] = i;
        }
        std::map<std::string, int64_t> listRank;
        {
            httplib::Client cli("127.0.0.1", host->Port());
            // Lies outside the players' range, 127.0.1.x to 127.0.4.x, so this read does not share
            // an address with any of them.
            cli.set_interface("127.0.9.1");
            cli.set_read_timeout(10);
            auto res = cli.Get("/top?type=all&appName=tiletrio&mode=normal&limit=1000",
                               {{"Authorization", "Bearer " + tokens[0]}});
            const auto list =
                res ? nlohmann::json::parse(res->body, nullptr, false) : nlohmann::json();
            // Starts at the maximum so that the first row passes the ordering test.
            int64_t previous = INT64_MAX;
            int64_t expectedRank = 1;
            for (const auto& row : list.value("top", nlohmann::json::array())) {
                const auto found = playerOfId.find(row.value("id", ""));
                const int64_t score = row.value("score", int64_t{-1});
                // A row counts only if its id is known, its score is the one that player posted,
                // it is not above the row before, and its rank is its position. With 1,000 players
                // on 41 scores ties are common, so equal neighbours are allowed but must still
                // have consecutive ranks.
                if (found != playerOfId.end() && score == scoreOf(found->second) &&
                    score <= previous && row.value("rank", 0) == expectedRank) {
                    ++kept;
                }
                listRank[row.value("id", "")] = row.value("rank", 0);
                previous = score;
                ++expectedRank;
            }
        }
        const auto ranksStart = std::chrono::steady_clock::now();
        for (int i = 0; i < kCrowd; ++i) {
            crowd.Send(i, source(i), base + "/top?type=all&appName=tiletrio&mode=normal&limit=0",
                       nullptr, {"Authorization: Bearer " + tokens[i]});
        }
        crowd.Run([&](const Crowd::Done& done) {
            const auto reply = nlohmann::json::parse(done.body, nullptr, false);
            if (done.status != 200 || !reply.is_object()) {
                ++errors;
                return;
            }
            const int64_t rank = reply["currentUser"].value("rank", 0);
            // The lookup yields 0 for an id that was not in the list, and a missing rank also
            // reads as 0; without the first test those two would count as a match.
            if (rank > 0 && rank == listRank[ids[done.player]]) {
                ++exactRanks;
            }
        });
        rankSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - ranksStart).count();
        host.reset();
        std::filesystem::remove_all(dir);
    }
    // Counts and times are divided by the iterations, so 1000 in scores_kept and ranks_exact means
    // that everything matched. errors stays a total over all iterations.
    const auto runs = static_cast<double>(state.iterations());
    state.counters["players"] = kCrowd;
    state.counters["errors"] = static_cast<double>(errors);
    state.counters["scores_kept"] = static_cast<double>(kept) / runs;
    state.counters["ranks_exact"] = static_cast<double>(exactRanks) / runs;
    state.counters["login_and_post_s"] = loginAndPostSeconds / runs;
    state.counters["own_rank_reads_s"] = rankSeconds / runs;
}
BENCHMARK(BM_ThousandPlayersAtOnce)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
