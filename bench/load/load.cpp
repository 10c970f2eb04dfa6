// tiletrio-load: simulated players against running score servers on loopback.
//
//   crowd  every player holds a connection of its own, all open before the first starts: it
//          logs in, then for each round posts a score and reads the top list and the list
//          around itself. Players start at random moments within --ramp and pause a random
//          time averaging --think between requests. Afterwards every acknowledged best score
//          is looked up in the full table and every player's own rank is asked of another
//          server than the one it played on.
//   grow   fills the table to each of the given sizes (login and one post per player), and at
//          each size measures, one request at a time, the top list, the list around a random
//          player and a score update. Afterwards the full table must hold every acknowledged
//          best score, and --rank-checks players (spread evenly) must find their own rank
//          where the table puts them.
//
// Bounded in count (players, rounds, probes) and in time (--duration). Prints a table and a
// last line "RESULT {json}" for scripts; exits 1 when a score was lost or a rank was wrong,
// 2 when a request failed (unless --retry, where failures are expected and retried).
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "http_loop.h"
#include "server/core/digest.h"

namespace load {
namespace {

using Json = nlohmann::json;
using std::chrono::milliseconds;

// Filled once by Parse and then handed around by const reference. A Worker keeps a reference to
// it, so whichever Options is passed to RunPlayers must live until that call returns; Verify and
// Grow alter local copies rather than this one.
struct Options {
    std::string mode;
    std::vector<Target> servers;
    std::string app = "tiletrio";
    std::string devicePrefix;
    // Read by crowd; grow takes its player counts from `sizes` instead.
    int players = 2000;
    int rounds = 3;
    // Players are dealt out by index modulo this number, so it must be at least 1; Parse clamps
    // it.
    int threads = 4;
    int sources = 0;  // client addresses to spread the players over; 0: 127.0.0.1
    milliseconds think{0};
    milliseconds ramp{0};  // players start at random moments within this time
    // Counted from the start of Crowd or Grow, connecting included. In grow a single deadline
    // covers all sizes together. Verify adds 60 s of its own on top.
    std::chrono::seconds duration{120};
    milliseconds timeout{10'000};
    // A failed step is repeated after 200 ms while that moment still lies before the deadline.
    // Verify turns this on for its own-rank reads whatever was chosen here.
    bool retry = false;
    bool timeline = false;  // print the latency of each quarter second of the run
    int topLimit = 50;
    int aroundLimit = 10;
    // Must be ascending: Grow adds the difference from one size to the next and takes the last one
    // as the largest.
    std::vector<int> sizes{1000, 10'000, 100'000};
    int probes = 2000;
    // A total, split evenly over the threads with at least one each: 32 connections on 4 threads
    // give 8 per worker.
    int fillConnections = 32;
    int rankChecks = -1;  // players whose own rank is asked afterwards; -1: every player
    std::string label;
};

// Does not return, so Parse can call it in the middle of a check and carry on below without an
// else.
[[noreturn]] void Usage(const std::string& problem) {
    std::fprintf(stderr,
                 "tiletrio-load: %s\n"
                 "usage: tiletrio-load crowd|grow --server HOST:PORT [--server ...]\n"
                 "  [--players N] [--rounds N] [--threads N] [--sources N] [--think MS]\n"
                 "  [--ramp MS] [--timeline]\n"
                 "  [--duration S] [--timeout MS] [--retry] [--top-limit N] [--around-limit N]\n"
                 "  [--sizes N,N,...] [--probes N] [--fill-connections N] [--rank-checks N]\n"
                 "  [--app NAME]\n"
                 "  [--device-prefix TEXT] [--label TEXT]\n",
                 problem.c_str());
    // Differs from the 1 and 2 that Crowd and Grow return, so a script can tell a bad command line
    // from a bad run.
    std::exit(64);
}

Options Parse(int argc, char** argv) {
    Options o;
    if (argc < 2) {
        Usage("no mode");
    }
    o.mode = argv[1];
    if (o.mode != "crowd" && o.mode != "grow") {
        Usage("unknown mode " + o.mode);
    }
    for (int i = 2; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--retry") {
            o.retry = true;
            continue;
        }
        if (flag == "--timeline") {
            o.timeline = true;
            continue;
        }
        // The two switches without a value are dealt with above, so they may stand last on the
        // command line. Whatever reaches this point takes the next argument, even one that begins
        // with dashes.
        if (i + 1 >= argc) {
            Usage(flag + " needs a value");
        }
        const std::string value = argv[++i];
        // Converts `value` for the flag at hand. Empty text, trailing characters ("10s") and
        // negative numbers end in Usage, so callers only see numbers that passed.
        const auto number = [&] {
            char* end = nullptr;
            const long n = std::strtol(value.c_str(), &end, 10);
            if (end == value.c_str() || *end != '\0' || n < 0) {
                Usage(flag + " takes a whole number");
            }
            return static_cast<int>(n);
        };
        if (flag == "--server") {
            // Splits at the last colon, so a host part may itself contain colons.
            const size_t colon = value.rfind(':');
            if (colon == std::string::npos) {
                Usage("--server takes HOST:PORT");
            }
            o.servers.push_back({value.substr(0, colon), std::atoi(value.c_str() + colon + 1)});
        } else if (flag == "--players") {
            o.players = number();
        } else if (flag == "--rounds") {
            // 0 is raised to 1, so a player has at least one score to post.
            o.rounds = std::max(1, number());
        } else if (flag == "--threads") {
            o.threads = std::max(1, number());
        } else if (flag == "--sources") {
            o.sources = number();
        } else if (flag == "--think") {
            o.think = milliseconds(number());
        } else if (flag == "--ramp") {
            o.ramp = milliseconds(number());
        } else if (flag == "--duration") {
            o.duration = std::chrono::seconds(number());
        } else if (flag == "--timeout") {
            o.timeout = milliseconds(number());
        } else if (flag == "--top-limit") {
            o.topLimit = number();
        } else if (flag == "--around-limit") {
            o.aroundLimit = number();
        } else if (flag == "--probes") {
            o.probes = number();
        } else if (flag == "--rank-checks") {
            o.rankChecks = number();
        } else if (flag == "--fill-connections") {
            o.fillConnections = std::max(1, number());
        } else if (flag == "--app") {
            o.app = value;
        } else if (flag == "--device-prefix") {
            o.devicePrefix = value;
        } else if (flag == "--label") {
            o.label = value;
        } else if (flag == "--sizes") {
            // A given list replaces the default sizes instead of adding to them.
            o.sizes.clear();
            size_t at = 0;
            while (at < value.size()) {
                // Without a further comma find returns npos, which min turns into the end of the
                // text. For "10,200" the pieces end at 2 and 6, and `at` goes 0, 3, 7, which ends
                // the loop.
                const size_t comma = std::min(value.find(',', at), value.size());
                o.sizes.push_back(std::atoi(value.substr(at, comma - at).c_str()));
                at = comma + 1;
            }
            std::sort(o.sizes.begin(), o.sizes.end());
        } else {
            Usage("unknown flag " + flag);
        }
    }
    if (o.servers.empty()) {
        Usage("no --server");
    }
    // Process id and seconds since the epoch keep the device names of separate runs apart, so a
    // run logs in as new players. Giving the same prefix again reuses the same device names.
    if (o.devicePrefix.empty()) {
        o.devicePrefix = "load-" + std::to_string(::getpid()) + "-" +
                         std::to_string(std::chrono::system_clock::now().time_since_epoch() /
                                        std::chrono::seconds(1));
    }
    return o;
}

// Spreads indexes over `sources` loopback addresses, 250 to each of the last two parts, which
// therefore stay within 1 to 250; 62'500 is 250 * 250. Index 300 with 1000 sources gives the parts
// 1, 2 and 51 after the 127. Without sources the result is empty and the connection is made
// without a chosen address.
std::string SourceAddress(int index, int sources) {
    if (sources <= 0) {
        return {};
    }
    const int a = index % sources;
    return "127." + std::to_string(1 + a / 62'500) + "." + std::to_string(1 + (a / 250) % 250) +
           "." + std::to_string(1 + a % 250);
}

// Latencies and failures of one thread, merged at the end.
struct Stats {
    std::map<std::string, std::vector<float>> millis;  // by request kind
    std::map<std::string, int64_t> errors;             // "update 500", "top timeout", ...
    // Lists that contradict themselves, as found by Worker::Take. Each is also counted in `errors`
    // under its status, such as "top 200", because OnReply counts an answer that Take refuses as
    // failed.
    int64_t wrongAnswers = 0;
    // max() stands for no failure, which lets both OnReply and Merge simply take the minimum.
    Clock::time_point firstFailure = Clock::time_point::max();
    // When each answered request was sent, in milliseconds since the start, and its latency.
    std::vector<std::pair<float, float>> timeline;

    // Takes no lock: a worker writes only its own Stats, and RunPlayers merges them after the
    // threads have been joined.
    void Merge(const Stats& other) {
        for (const auto& [kind, values] : other.millis) {
            auto& mine = millis[kind];
            mine.insert(mine.end(), values.begin(), values.end());
        }
        for (const auto& [kind, count] : other.errors) {
            errors[kind] += count;
        }
        wrongAnswers += other.wrongAnswers;
        firstFailure = std::min(firstFailure, other.firstFailure);
        timeline.insert(timeline.end(), other.timeline.begin(), other.timeline.end());
    }
    int64_t Errors() const {
        int64_t sum = 0;
        for (const auto& [kind, count] : errors) {
            sum += count;
        }
        return sum;
    }
};

// Nearest-rank percentile: the smallest value with at least a share p of the values at or below
// it. Five values at p = 0.5 give ceil(2.5) - 1 = 2, the third smallest. p must be above 0, or the
// index would fall below zero. No values give 0.
double Percentile(std::vector<float>& values, double p) {
    if (values.empty()) {
        return 0;
    }
    const size_t at =
        std::min(values.size() - 1,
                 static_cast<size_t>(std::ceil(p * static_cast<double>(values.size())) - 1));
    // Puts just the wanted element in its sorted place, which is cheaper than a full sort. It
    // reorders the caller's vector, so the order of arrival is gone afterwards.
    std::nth_element(values.begin(), values.begin() + static_cast<long>(at), values.end());
    return values[at];
}

// One request a player has to make. `score` matters for Update alone.
struct Step {
    enum Kind { Login, Update, Top, Around, OwnRank } kind;
    int64_t score = 0;
};

// These names are the keys of Stats::millis and the first word of the keys in Stats::errors. Crowd
// and Grow look latencies up by the same text, so a name changed here must be changed there too.
const char* KindName(Step::Kind kind) {
    switch (kind) {
        case Step::Login:
            return "login";
        case Step::Update:
            return "update";
        case Step::Top:
            return "top";
        case Step::Around:
            return "around";
        case Step::OwnRank:
            return "own-rank";
    }
    return "?";
}

// A player and what it remembers between runs: token, id and acknowledged scores from the first
// run are what Verify works with. During a run one worker thread alone touches it, so it has no
// lock. Workers and their callbacks hold pointers to it, so the vector it lives in must not grow
// or move meanwhile.
struct Player {
    int index = 0;
    std::string device;
    std::string token;
    std::string id;
    // Scores sent, whether or not an answer came, with repeats when an update is retried. Verify
    // accepts a stored score only if it is in here.
    std::vector<int64_t> posted;
    // -1 until an update is acknowledged; Verify skips players that still have it.
    int64_t bestAcknowledged = -1;
    Clock::time_point bestAcknowledgedAt;
    int64_t planned = 0;     // the highest score handed to a request so far
    int64_t seenScore = -1;  // own-rank read: the stored score and rank
    int64_t seenRank = -1;
    // Set by Verify for the players in its sample; the two fields above are meaningful only for
    // these.
    bool askRank = false;
    std::vector<Step> steps;
    // Index of the step to send now. It equals steps.size() once the player is done, and Crowd
    // counts anything lower as unfinished.
    size_t next = 0;
    // Makes Go send nothing more for this player. Set after a failed login without retry, and by
    // Verify for players whose rank is not asked.
    bool gaveUp = false;
};

// The players of one thread, driven through their steps on its own loop.
class Worker {
  public:
    Worker(const Options& options, Clock::time_point deadline)
        : options_(options),
          deadline_(deadline),
          started_(Clock::now()),
          random_(std::random_device{}()) {}

    // Gives each player a connection of its own, to `serverOf(player)`.
    void OwnConnections(std::vector<Player*> players, const std::function<size_t(int)>& serverOf) {
        // All connections are registered here, before Connect opens them. Leaving `pool_` empty is
        // what tells Run that each player has its own.
        for (Player* p : players) {
            connectionOf_[p] = loop_.AddConnection(options_.servers[serverOf(p->index)],
                                                   SourceAddress(p->index, options_.sources));
        }
        queue_ = std::move(players);
        // Every player may start at once, as none has to wait for a connection.
        parallel_ = queue_.size();
    }
    // `connections` connections to `server`, each taking players from the queue in turn.
    void SharedConnections(std::vector<Player*> players, size_t server, int connections) {
        for (int i = 0; i < connections; ++i) {
            pool_.push_back(loop_.AddConnection(options_.servers[server], {}));
        }
        queue_ = std::move(players);
        // With fewer players than connections the surplus connections stay idle; otherwise each
        // connection starts with one player and fetches further ones through StartNext.
        parallel_ = std::min(queue_.size(), pool_.size());
    }

    size_t Connect() { return loop_.ConnectAll(std::chrono::seconds(10)); }

    void Run() {
        // Set again because the time since construction includes opening the connections; the send
        // times in the timeline count from here.
        started_ = Clock::now();
        for (size_t i = 0; i < parallel_; ++i) {
            // -1 makes StartNext look up the player's own connection.
            StartNext(pool_.empty() ? -1 : pool_[i]);
        }
        loop_.Run(deadline_);
    }

    Stats& Result() { return stats_; }

  private:
    // Takes the next player off the queue and starts it. Advancing `taken_` hands each player out
    // once; when the queue is used up, the connection that asked is simply left idle.
    void StartNext(int sharedConnection) {
        if (taken_ >= queue_.size()) {
            return;
        }
        Player* p = queue_[taken_++];
        const bool shared = sharedConnection >= 0;
        const int connection = shared ? sharedConnection : connectionOf_[p];
        // The ramp applies to own connections only: on a shared one the next player follows as
        // soon as the previous one is done.
        if (shared || options_.ramp.count() == 0) {
            Go(*p, connection, shared);
            return;
        }
        const milliseconds start(
            std::uniform_int_distribution<int64_t>(0, options_.ramp.count())(random_));
        loop_.After(start, [this, p, connection] { Go(*p, connection, false); });
    }

    // Sends the player's current step; the reply goes to OnReply, which moves `next` on and comes
    // back here, so a player has one request under way at a time. When nothing is left to send, a
    // shared connection is passed to the next player in the queue, while an own connection falls
    // idle.
    void Go(Player& p, int connection, bool shared) {
        if (p.next >= p.steps.size() || p.gaveUp) {
            if (shared) {
                StartNext(connection);
            }
            return;
        }
        // Copied, and captured by value below, so the reply is judged against the step that was
        // sent even though `next` moves on.
        const Step step = p.steps[p.next];
        const Target& target = options_.servers[0];  // Host header only
        std::string request;
        switch (step.kind) {
            case Step::Login: {
                const std::string body =
                    "{\"appName\":\"" + options_.app + "\",\"deviceId\":\"" + p.device + "\"}";
                // The last argument is the MD5 of the body followed by the MD5 of the token, both
                // in hex. There is no token before login, so the digest of empty text takes its
                // place. It must be computed over exactly the bytes that are posted.
                request = HttpLoop::Post(target, "/login", body, "",
                                         server::Md5Hex(body + server::Md5Hex("")));
                break;
            }
            case Step::Update: {
                const std::string body = "{\"score\":" + std::to_string(step.score) + "}";
                // Noted before sending: an update whose reply gets lost may have been stored all
                // the same, and Verify must then recognise the score as this player's.
                p.posted.push_back(step.score);
                request = HttpLoop::Post(target, "/update", body, p.token,
                                         server::Md5Hex(body + server::Md5Hex(p.token)));
                break;
            }
            case Step::Top:
            case Step::Around:
            case Step::OwnRank: {
                // The own-rank read asks for no rows, since Take needs only the "currentUser" part
                // of that answer.
                const int limit = step.kind == Step::Top      ? options_.topLimit
                                  : step.kind == Step::Around ? options_.aroundLimit
                                                              : 0;
                request = HttpLoop::Get(target,
                                        "/top?type=all&appName=" + options_.app + "&mode=" +
                                            (step.kind == Step::Around ? "around" : "normal") +
                                            "&limit=" + std::to_string(limit),
                                        p.token);
                break;
            }
        }
        // The callback keeps a reference to the player and the worker's own address, so both must
        // stay in place until the loop has finished.
        loop_.Send(connection, std::move(request), options_.timeout,
                   [this, &p, connection, shared, step](const HttpReply& reply) {
                       OnReply(p, connection, shared, step, reply);
                   });
    }

    // Records the outcome of one request and decides what follows: the next step, the same step
    // again, or the end of this player. Both ways lead back through Go.
    void OnReply(Player& p, int connection, bool shared, const Step& step, const HttpReply& reply) {
        const char* kind = KindName(step.kind);
        // With exceptions turned off, a body that is not JSON yields a discarded value. That is
        // not an object, so it takes the failure path below like any other bad reply.
        const Json json = Json::parse(reply.body, nullptr, false);
        bool ok = reply.status == 200 && json.is_object();
        if (ok) {
            const auto millis = static_cast<float>(reply.micros / 1000.0);
            // Recorded before Take looks at the content, so an answer that Take refuses still has
            // its latency here.
            stats_.millis[kind].push_back(millis);
            if (options_.timeline) {
                // The send time is worked out backwards: a reply that arrives 100 ms into the run
                // after 2.5 ms was sent at 97.5 ms.
                const double sentAt =
                    std::chrono::duration<double, std::milli>(Clock::now() - started_).count() -
                    millis;
                stats_.timeline.emplace_back(static_cast<float>(sentAt), millis);
            }
            ok = Take(p, step, json);
        }
        if (!ok) {
            // The key is the kind with the HTTP status, or with the loop's failure text when there
            // was no status. Each failed attempt counts, so one step that is retried can add
            // several.
            ++stats_.errors[std::string(kind) + " " +
                            (reply.status != 0 ? std::to_string(reply.status) : reply.failure)];
            stats_.firstFailure = std::min(stats_.firstFailure, Clock::now());
            // A retry that would begin at or after the deadline is not scheduled; the step is then
            // given up like one without --retry.
            const bool retry = options_.retry && Clock::now() + milliseconds(200) < deadline_;
            // The later steps need the token that login would have brought. A failure of another
            // kind costs just that one step, and the player goes on with the next.
            if (!retry && step.kind == Step::Login) {
                p.gaveUp = true;
            }
            if (!retry) {
                ++p.next;
            }
            // Handed to the loop even when the delay is 0, instead of calling Go from here as the
            // success path does. Go also releases a shared connection if the player has given up.
            loop_.After(milliseconds(retry ? 200 : 0),
                        [this, &p, connection, shared] { Go(p, connection, shared); });
            return;
        }
        ++p.next;
        // Uniform between 0 and twice the think time, so the mean is the think time: 500 ms gives
        // pauses of 0 to 1000 ms. Shared connections do not pause, which keeps fills and probes at
        // full speed.
        const auto pause = options_.think.count() > 0 && !shared
                               ? milliseconds(std::uniform_int_distribution<int64_t>(
                                     0, 2 * options_.think.count())(random_))
                               : milliseconds(0);
        if (pause.count() == 0) {
            Go(p, connection, shared);
        } else {
            loop_.After(pause, [this, &p, connection, shared] { Go(p, connection, shared); });
        }
    }

    // Reads an answer; false when it is not what the server must answer.
    bool Take(Player& p, const Step& step, const Json& json) {
        switch (step.kind) {
            case Step::Login:
                p.token = json.value("accessToken", "");
                // The id is how this player's row is recognised later, in the lists read here and
                // in the full table in Verify.
                p.id = json.contains("leaderboard") ? json["leaderboard"].value("userId", "") : "";
                return !p.token.empty() && !p.id.empty();
            case Step::Update:
                if (json.value("success", false)) {
                    // Only a higher score moves the best and its time. The lower score that crowd
                    // repeats in its last round is acknowledged too but leaves both as they were.
                    if (step.score > p.bestAcknowledged) {
                        p.bestAcknowledged = step.score;
                        // Verify compares this with the first failure to tell which scores were
                        // confirmed before trouble began.
                        p.bestAcknowledgedAt = Clock::now();
                    }
                    return true;
                }
                return false;
            case Step::Top:
            case Step::Around:
            case Step::OwnRank:
                break;
        }
        // A missing "currentUser" becomes null, and the rank then -1, which makes the answer count
        // as failed for all three list kinds.
        const Json& own = json.contains("currentUser") ? json["currentUser"] : Json();
        const int64_t rank = own.is_object() ? own.value("rank", int64_t{-1}) : -1;
        if (step.kind == Step::OwnRank) {
            p.seenRank = rank;
            p.seenScore = own.is_object() ? own.value("score", int64_t{-1}) : -1;
            // A read without a rank fails and is tried again under the retry setting of Verify; a
            // rank of 0 is taken as an answer.
            return rank >= 0;
        }
        // One answer is one consistent view: ranks follow each other, scores only fall, and
        // the player stands in a list around itself where its own row says.
        const Json rows = json.value("top", Json::array());
        // Starting values that let the first row pass: a list around a player may begin at any
        // rank and with any score.
        int64_t previousRank = -1;
        int64_t previousScore = INT64_MAX;
        bool sawSelf = false;
        for (const Json& row : rows) {
            const int64_t r = row.value("rank", int64_t{0});
            const int64_t s = row.value("score", int64_t{-1});
            // Equal scores are allowed but must still have successive ranks. Ranks 7, 8, 9 with
            // scores 50, 50, 40 pass; ranks 7, 9 or scores 40, 50 do not.
            if ((previousRank >= 0 && r != previousRank + 1) || s > previousScore) {
                ++stats_.wrongAnswers;
                return false;
            }
            if (row.value("id", "") == p.id) {
                sawSelf = true;
                // Holds for the top list too: if the player appears there, its row must agree with
                // the rank in "currentUser" of the same answer.
                if (r != rank) {
                    ++stats_.wrongAnswers;
                    return false;
                }
            }
            previousRank = r;
            previousScore = s;
        }
        // The top list may well leave the player out; the list around it may not, once it has a
        // rank above 0 and the list has rows.
        if (step.kind == Step::Around && rank > 0 && !rows.empty() && !sawSelf) {
            ++stats_.wrongAnswers;
            return false;
        }
        return rank >= 0;
    }

    const Options& options_;
    Clock::time_point deadline_;
    Clock::time_point started_;
    HttpLoop loop_;
    std::mt19937_64 random_;
    // Filled by OwnConnections only; StartNext looks here when it is given no shared connection.
    std::map<Player*, int> connectionOf_;
    // Shared connections. Empty means that each player has its own.
    std::vector<int> pool_;
    std::vector<Player*> queue_;
    size_t taken_ = 0;
    size_t parallel_ = 0;
    Stats stats_;
};

// Runs `players` on the options' threads; `arrange` sets each worker up with its share.
Stats RunPlayers(const Options& options, std::vector<Player>& players,
                 const std::function<void(Worker&, std::vector<Player*>)>& arrange,
                 Clock::time_point deadline, size_t* openAtOnce = nullptr) {
    // Held by pointer, so a worker keeps its address while the vector grows; its callbacks capture
    // that address.
    std::vector<std::unique_ptr<Worker>> workers;
    std::vector<std::vector<Player*>> shares(static_cast<size_t>(options.threads));
    for (Player& p : players) {
        // Dealt by the player's own index, not its place in the vector: with 4 threads index 10
        // goes to worker 2. Each player lands in exactly one share, which is why players need no
        // lock.
        shares[static_cast<size_t>(p.index % options.threads)].push_back(&p);
    }
    for (auto& share : shares) {
        // A thread without players still gets a worker, which then has nothing to do.
        workers.push_back(std::make_unique<Worker>(options, deadline));
        arrange(*workers.back(), std::move(share));
    }
    // Every connection open before any player starts, so all are open at once.
    std::atomic<size_t> open{0};
    {
        std::vector<std::thread> threads;
        for (auto& w : workers) {
            // The threads add up the numbers that Connect returns, hence the atomic. They are
            // joined before the running threads start, which forms the barrier between connecting
            // and playing.
            threads.emplace_back([&open, &w] { open += w->Connect(); });
        }
        for (auto& t : threads) {
            t.join();
        }
    }
    if (openAtOnce != nullptr) {
        *openAtOnce = open.load();
    }
    std::vector<std::thread> threads;
    for (auto& w : workers) {
        threads.emplace_back([&w] { w->Run(); });
    }
    for (auto& t : threads) {
        t.join();
    }
    // Merging waits until all running threads are joined, as the workers write their Stats without
    // a lock.
    Stats all;
    for (auto& w : workers) {
        all.Merge(w->Result());
    }
    return all;
}

// A score per player and round that no other player of the run posts: rounds rise, and the
// last round posts the first round's score again, which must not replace the best.
int64_t ScoreOf(int index, int round, int rounds, int players) {
    // Shuffles the indexes over 0 to players - 1, so that score order does not follow index order.
    // 7919 is prime, so no two indexes meet unless `players` is a multiple of it. The product is
    // formed in 64 bits because a few hundred thousand players would overflow an int.
    const int64_t distinct = (static_cast<int64_t>(index) * 7919) % players;
    // Round r uses the scores from r * players + 1 to (r + 1) * players. With 2000 players and 3
    // rounds, index 3 has distinct = 1757 and posts 1758, 3758 and then 1758 again. A single round
    // is not treated as a repeat.
    const int r = rounds > 1 && round == rounds - 1 ? 0 : round;
    return 1 + distinct + static_cast<int64_t>(r) * players;
}

// A kind without any answers gives a count of 0 and zero latencies. The lookup adds an empty entry
// for it and Percentile reorders the values, so `stats` cannot be const.
Json LatencyJson(Stats& stats, const std::string& kind) {
    auto& values = stats.millis[kind];
    return {{"count", values.size()},
            {"p50_ms", Percentile(values, 0.50)},
            {"p99_ms", Percentile(values, 0.99)},
            {"max_ms", values.empty() ? 0.0 : *std::max_element(values.begin(), values.end())}};
}

// Besides printing, this stores the values of the given kinds together under "all". The JSON
// result of Crowd reads that entry, so this must run first; anything that sums over `millis` must
// come before it, or requests would be counted twice.
void PrintLatencies(Stats& stats, const std::vector<std::string>& kinds) {
    std::printf("%-10s %8s %9s %9s %9s\n", "request", "count", "p50 ms", "p99 ms", "max ms");
    std::vector<float> every;
    // The total is computed from the single values, because percentiles of the kinds cannot be
    // combined into one.
    for (const std::string& kind : kinds) {
        auto& values = stats.millis[kind];
        every.insert(every.end(), values.begin(), values.end());
        const Json j = LatencyJson(stats, kind);
        std::printf("%-10s %8zu %9.2f %9.2f %9.2f\n", kind.c_str(), values.size(),
                    j["p50_ms"].get<double>(), j["p99_ms"].get<double>(),
                    j["max_ms"].get<double>());
    }
    stats.millis["all"] = every;
    const Json j = LatencyJson(stats, "all");
    std::printf("%-10s %8zu %9.2f %9.2f %9.2f\n", "all", every.size(), j["p50_ms"].get<double>(),
                j["p99_ms"].get<double>(), j["max_ms"].get<double>());
    for (const auto& [kind, count] : stats.errors) {
        std::printf("  failed: %-24s %lld\n", kind.c_str(), static_cast<long long>(count));
    }
}

// `acknowledged` is the sum of `kept` and `lost`. The two rank counts cover just those of these
// players whose rank was asked, so they can add up to less.
struct Verdict {
    int64_t acknowledged = 0;  // players with an acknowledged score
    int64_t kept = 0;
    int64_t lost = 0;
    int64_t ranksExact = 0;
    int64_t ranksWrong = 0;
    // Distinct ids in the table that was read, which can include players of earlier runs.
    int64_t tableRows = 0;
    bool tableOrdered = true;
    // Of those, the ones whose best was acknowledged before the first failed request.
    int64_t acknowledgedBeforeFailure = 0;
    int64_t keptBeforeFailure = 0;
};

// Every acknowledged best score in the full table, and every player's own rank, asked of
// another server than the one it played on, where the table puts it.
Verdict Verify(const Options& options, std::vector<Player>& players, Clock::time_point deadline,
               Clock::time_point firstFailure = Clock::time_point::max()) {
    Verdict v;
    // Any player that logged in will do, since its token is needed just to read the table. If none
    // did, there is nothing to check and the verdict stays at its defaults.
    const Player* reader = nullptr;
    for (const Player& p : players) {
        if (!p.token.empty()) {
            reader = &p;
            break;
        }
    }
    if (reader == nullptr) {
        return v;
    }
    std::map<std::string, std::pair<int64_t, int64_t>> table;  // id: score, rank
    {
        HttpLoop loop;
        const int c = loop.AddConnection(options.servers[0], {});
        std::string body;
        // The limit leaves room for rows that other runs left behind: 2000 players ask for 5000
        // rows. A player beyond the limit would be missing from `table` and count as lost.
        loop.Send(c,
                  HttpLoop::Get(options.servers[0],
                                "/top?type=all&appName=" + options.app + "&mode=normal&limit=" +
                                    std::to_string(players.size() * 2 + 1000),
                                reader->token),
                  std::chrono::seconds(60), [&body](const HttpReply& reply) { body = reply.body; });
        // The run may have used up its whole duration, so the check gets time beyond the deadline.
        loop.Run(deadline + std::chrono::seconds(60));
        // If no readable list came back, the table stays empty and each acknowledged score counts
        // as lost.
        const Json list = Json::parse(body, nullptr, false);
        int64_t expectedRank = 1;
        int64_t previous = INT64_MAX;
        for (const Json& row :
             list.is_object() ? list.value("top", Json::array()) : Json::array()) {
            const int64_t score = row.value("score", int64_t{-1});
            const int64_t rank = row.value("rank", int64_t{0});
            // Ranks must run 1, 2, 3 without gaps or shared places, even where scores are equal.
            // The expected rank moves on with every row, whether or not that row matched.
            if (rank != expectedRank++ || score > previous) {
                v.tableOrdered = false;
            }
            previous = score;
            table[row.value("id", "")] = {score, rank};
        }
        v.tableRows = static_cast<int64_t>(table.size());
    }
    // Every player's own rank, or an evenly spread sample of them: a table of a store that
    // counts ranks row by row takes long to ask 100,000 times.
    const size_t every =
        options.rankChecks < 0 || static_cast<size_t>(options.rankChecks) >= players.size()
            ? 1
            : players.size() / static_cast<size_t>(std::max(1, options.rankChecks));
    // Reuses the same players with their tokens, replacing only the steps and what was seen.
    // `next` is reset here, so unfinished players have to be counted before Verify is called.
    for (Player& p : players) {
        p.steps = {Step{Step::OwnRank}};
        p.next = 0;
        p.seenRank = -1;
        p.seenScore = -1;
        // The step is rounded down, so rather more than the requested number may be asked: 300
        // checks of 1000 players give every = 3 and 334 players, indexes 0 to 999. A request for 0
        // checks still asks index 0, if it logged in.
        p.askRank = !p.token.empty() && static_cast<size_t>(p.index) % every == 0;
        // Players outside the sample are marked as given up, so Go skips them and passes a shared
        // connection straight on.
        p.gaveUp = !p.askRank;
    }
    // A copy with retries on and no ramp. It outlives the RunPlayers call below, as the workers
    // keep a reference to it.
    Options readers = options;
    readers.retry = true;
    readers.ramp = milliseconds(0);
    // The returned Stats are dropped: a read that does not succeed leaves seenRank at -1 and shows
    // up as a wrong rank.
    RunPlayers(
        readers, players,
        [&](Worker& w, std::vector<Player*> share) {
            if (options.mode == "grow") {
                // Far more players than connections: a few connections take turns.
                w.SharedConnections(std::move(share), 0,
                                    std::max(1, options.fillConnections / options.threads));
                return;
            }
            // Each reads through a server other than the one it played on.
            std::map<size_t, std::vector<Player*>> byServer;
            // Crowd plays on index % servers, and this shifts by one: with 3 servers player 5
            // played on server 2 and reads from server 0. With a single server both are the same.
            for (Player* p : share) {
                byServer[static_cast<size_t>(p->index + 1) % options.servers.size()].push_back(p);
            }
            std::vector<Player*> ordered;
            for (auto& [server, list] : byServer) {
                ordered.insert(ordered.end(), list.begin(), list.end());
            }
            // The function must repeat the formula used for grouping above, since OwnConnections
            // asks it for each player's server.
            w.OwnConnections(std::move(ordered), [&](int index) {
                return static_cast<size_t>(index + 1) % options.servers.size();
            });
        },
        deadline + std::chrono::seconds(60));
    int shown = 0;
    for (const Player& p : players) {
        // Without an acknowledged score the server promised nothing, so there is nothing to hold
        // it to.
        if (p.bestAcknowledged < 0) {
            continue;
        }
        ++v.acknowledged;
        const auto row = table.find(p.id);
        // The stored score must be one that this player sent; a higher number from elsewhere does
        // not count as kept.
        const bool posted = row != table.end() && std::find(p.posted.begin(), p.posted.end(),
                                                            row->second.first) != p.posted.end();
        const bool before = p.bestAcknowledgedAt < firstFailure;
        v.acknowledgedBeforeFailure += before ? 1 : 0;
        // A stored score above the acknowledged best is fine, as a later update may have been
        // stored while its reply was lost. If the player's rank was asked, the score in that
        // answer must also equal the one in the table.
        if (posted && row->second.first >= p.bestAcknowledged &&
            (!p.askRank || p.seenScore == row->second.first)) {
            ++v.kept;
            v.keptBeforeFailure += before ? 1 : 0;
        } else {
            ++v.lost;
            // At most five lost players are printed; the count goes on.
            if (shown++ < 5) {
                std::printf("  lost: player %s acknowledged %lld, table %lld, own row %lld\n",
                            p.id.c_str(), static_cast<long long>(p.bestAcknowledged),
                            static_cast<long long>(row != table.end() ? row->second.first : -1),
                            static_cast<long long>(p.seenScore));
            }
        }
        if (!p.askRank) {
            continue;
        }
        if (row != table.end() && p.seenRank == row->second.second) {
            ++v.ranksExact;
        } else {
            ++v.ranksWrong;
        }
    }
    return v;
}

int Crowd(const Options& options) {
    const auto deadline = Clock::now() + options.duration;
    // Sized in full before any pointer to a player is taken.
    std::vector<Player> players(static_cast<size_t>(options.players));
    for (int i = 0; i < options.players; ++i) {
        Player& p = players[static_cast<size_t>(i)];
        p.index = i;
        p.device = options.devicePrefix + "-" + std::to_string(i);
        // Login comes first because the later requests carry its token. Three rounds make 1 + 3 *
        // 3 = 10 steps.
        p.steps.push_back({Step::Login});
        for (int r = 0; r < options.rounds; ++r) {
            p.steps.push_back({Step::Update, ScoreOf(i, r, options.rounds, options.players)});
            p.steps.push_back({Step::Top});
            p.steps.push_back({Step::Around});
        }
    }
    size_t open = 0;
    // The time measured from here includes opening the connections, so the printed rate does as
    // well.
    const auto start = Clock::now();
    Stats stats = RunPlayers(
        options, players,
        [&](Worker& w, std::vector<Player*> share) {
            w.OwnConnections(std::move(share), [&](int index) {
                // Verify relies on this assignment when it picks a different server for the
                // own-rank reads.
                return static_cast<size_t>(index) % options.servers.size();
            });
        },
        deadline, &open);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    int64_t unfinished = 0;
    for (const Player& p : players) {
        unfinished += p.next < p.steps.size() ? 1 : 0;
    }
    int64_t requests = 0;
    // Summed before PrintLatencies adds its "all" entry to the same map.
    for (const auto& [kind, values] : stats.millis) {
        requests += static_cast<int64_t>(values.size());
    }
    requests += stats.Errors();

    std::printf("crowd: %d players on %zu servers, %zu connections open at once, %d rounds\n",
                options.players, options.servers.size(), open, options.rounds);
    std::printf("%lld requests in %.2f s: %.0f per second; %lld failed; %lld players unfinished\n",
                static_cast<long long>(requests), seconds, static_cast<double>(requests) / seconds,
                static_cast<long long>(stats.Errors()), static_cast<long long>(unfinished));
    PrintLatencies(stats, {"login", "update", "top", "around"});
    if (options.timeline) {
        std::map<int, std::vector<float>> windows;
        for (const auto& [at, millis] : stats.timeline) {
            // Windows of 250 ms by send time: a request sent at 730 ms falls into window 2,
            // printed as 0.50-0.75. Windows without answered requests are left out of the table.
            windows[static_cast<int>(at / 250)].push_back(millis);
        }
        std::printf("%-12s %8s %9s %9s\n", "sent at s", "count", "p50 ms", "p99 ms");
        for (auto& [window, values] : windows) {
            std::printf("%5.2f-%5.2f  %8zu %9.2f %9.2f\n", window * 0.25, window * 0.25 + 0.25,
                        values.size(), Percentile(values, 0.5), Percentile(values, 0.99));
        }
    }

    const Verdict v = Verify(options, players, deadline, stats.firstFailure);
    std::printf(
        "verified: %lld players with an acknowledged best score, %lld kept, %lld lost; own ranks "
        "exact %lld, wrong %lld; table of %lld rows %s; %lld answers inconsistent\n",
        static_cast<long long>(v.acknowledged), static_cast<long long>(v.kept),
        static_cast<long long>(v.lost), static_cast<long long>(v.ranksExact),
        static_cast<long long>(v.ranksWrong), static_cast<long long>(v.tableRows),
        v.tableOrdered ? "in order" : "OUT OF ORDER", static_cast<long long>(stats.wrongAnswers));
    if (stats.firstFailure != Clock::time_point::max()) {
        std::printf(
            "first failure %.2f s into the run; %lld best scores acknowledged before it, "
            "%lld of them kept\n",
            std::chrono::duration<double>(stats.firstFailure - start).count(),
            static_cast<long long>(v.acknowledgedBeforeFailure),
            static_cast<long long>(v.keptBeforeFailure));
    }
    const Json result = {{"mode", "crowd"},
                         {"label", options.label},
                         {"players", options.players},
                         {"servers", options.servers.size()},
                         {"open_at_once", open},
                         {"requests", requests},
                         {"seconds", seconds},
                         {"per_second", static_cast<double>(requests) / seconds},
                         {"errors", stats.Errors()},
                         {"unfinished", unfinished},
                         {"all", LatencyJson(stats, "all")},
                         {"login", LatencyJson(stats, "login")},
                         {"update", LatencyJson(stats, "update")},
                         {"top", LatencyJson(stats, "top")},
                         {"around", LatencyJson(stats, "around")},
                         {"acknowledged", v.acknowledged},
                         {"kept", v.kept},
                         {"lost", v.lost},
                         {"acknowledged_before_failure", v.acknowledgedBeforeFailure},
                         {"kept_before_failure", v.keptBeforeFailure},
                         {"ranks_exact", v.ranksExact},
                         {"ranks_wrong", v.ranksWrong},
                         {"table_ordered", v.tableOrdered},
                         {"inconsistent", stats.wrongAnswers}};
    std::printf("RESULT %s\n", result.dump().c_str());
    // Wrong data takes precedence over failed requests, so 2 means that the checks themselves
    // passed.
    if (v.lost > 0 || v.ranksWrong > 0 || !v.tableOrdered || stats.wrongAnswers > 0) {
        return 1;
    }
    return stats.Errors() > 0 && !options.retry ? 2 : 0;
}

int Grow(const Options& options) {
    const auto deadline = Clock::now() + options.duration;
    // Parse has sorted the sizes, so the last is the largest.
    const int largest = options.sizes.empty() ? 0 : options.sizes.back();
    std::vector<Player> players(static_cast<size_t>(largest));
    // A fixed seed, so runs with the same sizes and number of probes draw the same players.
    std::mt19937_64 random(20240513);
    int filled = 0;
    int failures = 0;
    std::vector<Json> results;
    std::printf("%-10s %-8s %8s %9s %9s %9s %9s %9s %9s %9s\n", "store", "players", "fill/s",
                "top p50", "top p99", "arnd p50", "arnd p99", "upd p50", "upd p99", "errors");
    for (const int size : options.sizes) {
        // Only the players that are new at this size: going from 1000 to 10,000 logs in 9000. A
        // size given twice has an empty batch and is just measured again.
        std::vector<Player> batch(static_cast<size_t>(size - filled));
        for (int i = filled; i < size; ++i) {
            Player& p = batch[static_cast<size_t>(i - filled)];
            p.index = i;
            p.device = options.devicePrefix + "-" + std::to_string(i);
            // Taken modulo the largest size, not the current one, so early players already spread
            // over the whole range of scores and later ones land between them.
            p.steps = {{Step::Login},
                       {Step::Update, 1 + (static_cast<int64_t>(i) * 7919) % largest}};
        }
        const auto fillStart = Clock::now();
        Stats fill = RunPlayers(
            options, batch,
            [&](Worker& w, std::vector<Player*> share) {
                w.SharedConnections(std::move(share), 0,
                                    std::max(1, options.fillConnections / options.threads));
            },
            deadline);
        const double fillSeconds = std::chrono::duration<double>(Clock::now() - fillStart).count();
        failures += static_cast<int>(fill.Errors());
        // The players move to their lasting place only now that no worker points into `batch` any
        // more.
        for (int i = filled; i < size; ++i) {
            players[static_cast<size_t>(i)] = std::move(batch[static_cast<size_t>(i - filled)]);
        }
        filled = size;

        // One request at a time, each for a player drawn at random, so every rank is asked.
        std::vector<Player> probes(static_cast<size_t>(options.probes));
        std::vector<Player*> drawn;
        for (int k = 0; k < options.probes; ++k) {
            Player& from = players[std::uniform_int_distribution<size_t>(0, size - 1)(random)];
            // A stand-alone player with a borrowed token and id, because the same player may be
            // drawn several times and each draw needs its own steps.
            Player& probe = probes[static_cast<size_t>(k)];
            probe.index = k;
            probe.token = from.token;
            probe.id = from.id;
            // Makes each probe a real improvement even on repeated draws: a player with best 40
            // drawn twice gets 41 and then 42. The probes run in this order, so the scores rise in
            // the order they are posted.
            from.planned = std::max(from.planned, from.bestAcknowledged) + 1;
            probe.steps = {{Step::Top}, {Step::Around}, {Step::Update, from.planned}};
            drawn.push_back(&from);
        }
        // One thread with one connection is what keeps the probes to one request at a time.
        Options probing = options;
        probing.threads = 1;
        Stats measured = RunPlayers(
            probing, probes,
            [&](Worker& w, std::vector<Player*> share) {
                w.SharedConnections(std::move(share), 0, 1);
            },
            deadline);
        failures += static_cast<int>(measured.Errors() + measured.wrongAnswers);
        for (size_t k = 0; k < probes.size(); ++k) {
            Player& from = *drawn[k];
            // Carries the probes' posts back to the player that Verify will check; without this, a
            // score stored by a probe would look like one that the player never sent.
            from.posted.insert(from.posted.end(), probes[k].posted.begin(), probes[k].posted.end());
            from.bestAcknowledged = std::max(from.bestAcknowledged, probes[k].bestAcknowledged);
        }
        const Json top = LatencyJson(measured, "top");
        const Json around = LatencyJson(measured, "around");
        const Json update = LatencyJson(measured, "update");
        // The fill rate counts two requests per player, login and post. `batch` still has its full
        // size here, as only its elements were moved from.
        std::printf(
            "%-10s %-8d %8.0f %9.3f %9.3f %9.3f %9.3f %9.3f %9.3f %9lld\n", options.label.c_str(),
            size, static_cast<double>(batch.size() * 2) / fillSeconds, top["p50_ms"].get<double>(),
            top["p99_ms"].get<double>(), around["p50_ms"].get<double>(),
            around["p99_ms"].get<double>(), update["p50_ms"].get<double>(),
            update["p99_ms"].get<double>(),
            static_cast<long long>(fill.Errors() + measured.Errors() + measured.wrongAnswers));
        std::fflush(stdout);
        results.push_back({{"players", size},
                           {"fill_per_second", static_cast<double>(batch.size() * 2) / fillSeconds},
                           {"top", top},
                           {"around", around},
                           {"update", update},
                           {"errors", fill.Errors() + measured.Errors() + measured.wrongAnswers}});
    }
    // No first failure is passed, so the counts of scores kept before a failure say nothing in
    // this mode.
    const Verdict v = Verify(options, players, deadline);
    std::printf(
        "verified: %lld players with an acknowledged best score, %lld kept, %lld lost; "
        "own ranks exact %lld, wrong %lld; table of %lld rows %s\n",
        static_cast<long long>(v.acknowledged), static_cast<long long>(v.kept),
        static_cast<long long>(v.lost), static_cast<long long>(v.ranksExact),
        static_cast<long long>(v.ranksWrong), static_cast<long long>(v.tableRows),
        v.tableOrdered ? "in order" : "OUT OF ORDER");
    const Json result = {{"mode", "grow"},
                         {"label", options.label},
                         {"sizes", results},
                         {"kept", v.kept},
                         {"lost", v.lost},
                         {"ranks_exact", v.ranksExact},
                         {"ranks_wrong", v.ranksWrong},
                         {"table_ordered", v.tableOrdered}};
    std::printf("RESULT %s\n", result.dump().c_str());
    if (v.lost > 0 || v.ranksWrong > 0 || !v.tableOrdered) {
        return 1;
    }
    // `failures` also includes inconsistent answers, so here they lead to 2, while in crowd they
    // lead to 1.
    return failures > 0 ? 2 : 0;
}

}  // namespace
}  // namespace load

int main(int argc, char** argv) {
    // Line buffering lets progress appear line by line even when the output goes to a pipe or a
    // file; it must be set before anything is printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const load::Options options = load::Parse(argc, argv);
    return options.mode == "crowd" ? load::Crowd(options) : load::Grow(options);
}
