// The desktop analytics service against a loopback collector: the OTLP logs shape, when
// batches leave, the spool while the collector is away, and the start-up check.
#include "platform/otlp_analytics_service.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "http_test_server.h"
#include "platform/file_io.h"
#include "platform/wall_clock.h"
#include "test_support.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using platform::AnalyticsDependencyStatus;
using platform::OtlpAnalyticsOptions;
using platform::OtlpAnalyticsService;

// An OTLP logs receiver that keeps every request body and answers with `status`.
class Collector {
  public:
    // httplib runs the handler on the server's own threads, so the recorded vectors are touched
    // only under the mutex, here and in the readers.
    Collector()
        : server_([this](httplib::Server& s) {
              s.Post("/v1/logs", [this](const httplib::Request& req, httplib::Response& res) {
                  // One lock covers the whole record, so index i means the same request in the
                  // times, bodies and content types.
                  std::lock_guard lock(mutex_);
                  times_.push_back(std::chrono::steady_clock::now());
                  bodies_.push_back(json::parse(req.body));
                  contentTypes_.push_back(req.get_header_value("Content-Type"));
                  // Read afresh for each request, so a test can turn a refusing collector into an
                  // accepting one between two batches. The body has been recorded by then,
                  // whatever the answer.
                  res.status = status.load();
                  res.set_content("{}", "application/json");
              });
          }) {}

    std::string Url() const { return server_.Url("/v1/logs"); }
    // Returns a copy made under the lock, so the caller can walk it while further requests arrive.
    std::vector<json> Bodies() {
        std::lock_guard lock(mutex_);
        return bodies_;
    }
    // When each request arrived.
    std::vector<std::chrono::steady_clock::time_point> Times() {
        std::lock_guard lock(mutex_);
        return times_;
    }
    std::vector<std::string> ContentTypes() {
        std::lock_guard lock(mutex_);
        return contentTypes_;
    }
    // Event names of every request, in order.
    std::vector<std::string> Names() {
        // A batch that is sent twice shows its names twice, which is how the tests see a retry.
        // Only the first scope of each resource is read.
        std::vector<std::string> names;
        for (const json& body : Bodies())
            for (const json& rl : body["resourceLogs"])
                for (const json& record : rl["scopeLogs"][0]["logRecords"])
                    names.push_back(record["body"]["stringValue"]);
        return names;
    }
    // Atomic because the test's thread sets it while a handler may be reading it.
    std::atomic<int> status{200};

  private:
    std::mutex mutex_;
    std::vector<json> bodies_;
    std::vector<std::chrono::steady_clock::time_point> times_;
    std::vector<std::string> contentTypes_;
    // Declared last: the mutex, the vectors and the status exist before the server can take a
    // request, and the server is torn down before them.
    platform_test::HttpTestServer server_;
};

// Supplies the options, HTTP client and temporary spool folder for a service under test. The
// services are locals of the test bodies, so they are gone before the client and the folder they
// use.
class OtlpAnalyticsTest : public ::testing::Test {
  protected:
    // The frozen clock is shared by the whole process. Resetting it here covers a test that an
    // ASSERT ended early, too.
    ~OtlpAnalyticsTest() override { platform::WallClock::Reset(); }

    OtlpAnalyticsOptions Options(std::string endpoint) {
        OtlpAnalyticsOptions o;
        o.endpoint = std::move(endpoint);
        // Longer than any test runs, so a batch leaves because of OnPause or the service's
        // destruction and not by the timer. Tests about timing set a short interval instead.
        o.batchInterval = 1h;
        o.timeout = 5s;
        o.quitWait = 5s;
        o.spoolFile = folder.Path() / "analytics-spool.jsonl";
        o.resource = {{"service.name", "tiletrio"}, {"device.id", "d1"}};
        o.scopeVersion = "0.1.0";
        return o;
    }
    // The service gets its client through a callable that refers back to this fixture, so
    // PollUntil drives the same client the service sends with.
    std::unique_ptr<OtlpAnalyticsService> Make(OtlpAnalyticsOptions options) {
        return std::make_unique<OtlpAnalyticsService>(
            std::move(options), [this]() -> platform::HttpClient& { return client; });
    }
    // Polls the client and the service, as the game's frames do, until `done` or 10 s.
    bool PollUntil(OtlpAnalyticsService& service, const std::function<bool()>& done) {
        // The steady clock keeps running when a test freezes WallClock, so the deadline still
        // comes.
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < end) {
            client.Poll();
            service.Poll();
            // Asked after both polls, so the condition sees what this turn delivered, and even one
            // that holds at once gets a single turn.
            if (done())
                return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }
    // The spool has one JSON object per line, with the log record under "record". A missing file
    // gives an empty list, just as an empty one does.
    std::vector<std::string> SpoolNames() {
        std::vector<std::string> names;
        auto bytes = platform::ReadFileBytes(folder.Path() / "analytics-spool.jsonl");
        if (!bytes)
            return names;
        std::istringstream in(*bytes);
        for (std::string line; std::getline(in, line);)
            names.push_back(json::parse(line)["record"]["body"]["stringValue"]);
        return names;
    }

    platform_test::TempFolder folder;
    platform_test::LogCapture logs;
    platform::HttpClient client;
};

TEST_F(OtlpAnalyticsTest, SendsTheOtlpLogsShape) {
    Collector collector;
    auto service = Make(Options(collector.Url()));
    platform::WallClock::Freeze(*platform::ParseIsoDateTime("2024-05-01T09:55:00"));
    // Taken after the freeze, so it is exactly the stamp that both events must carry.
    const std::int64_t stamp = platform::WallClock::UnixNanos();
    service->LogEvent("app_open", {{"local_time", std::string("05/01/2024 09:55:00")}});
    service->SetUserProperty("band", "easy");
    // The shift is done in 64 bits: 1 << 40 is 1099511627776, too large for a 32-bit integer, so a
    // narrowed value would show up below.
    service->LogEvent("score", {{"points", std::int64_t{45}}, {"big", std::int64_t{1} << 40}});
    service->OnPause();
    ASSERT_TRUE(PollUntil(*service, [&] { return !service->Sending(); }));

    // Must hold before anything is indexed; it also shows that both events left in a single
    // request although their resources differ.
    ASSERT_EQ(collector.Bodies().size(), 1u);
    EXPECT_EQ(collector.ContentTypes()[0], "application/json");
    const json body = collector.Bodies()[0];
    // The property changed who sends: the second event has a resource of its own.
    ASSERT_EQ(body["resourceLogs"].size(), 2u);
    const json first = body["resourceLogs"][0];
    EXPECT_EQ(first["resource"]["attributes"],
              json::parse(R"([{"key":"service.name","value":{"stringValue":"tiletrio"}},
                              {"key":"device.id","value":{"stringValue":"d1"}}])"));
    EXPECT_EQ(first["scopeLogs"][0]["scope"],
              json::parse(R"({"name":"tiletrio.analytics","version":"0.1.0"})"));
    const json open = first["scopeLogs"][0]["logRecords"][0];
    EXPECT_EQ(open["body"], json::parse(R"({"stringValue":"app_open"})"));
    EXPECT_EQ(open["timeUnixNano"], std::to_string(stamp));
    EXPECT_EQ(open["severityText"], "INFO");
    EXPECT_EQ(open["attributes"], json::parse(R"([{"key":"local_time",
                                              "value":{"stringValue":"05/01/2024 09:55:00"}}])"));
    const json second = body["resourceLogs"][1];
    // Indexes 0 and 1 are the service.name and device.id from the options; the user property
    // follows them with a "user." prefix.
    EXPECT_EQ(second["resource"]["attributes"][2],
              json::parse(R"({"key":"user.band","value":{"stringValue":"easy"}})"));
    // 64-bit integers travel as decimal strings, as the JSON mapping of OTLP wants.
    EXPECT_EQ(second["scopeLogs"][0]["logRecords"][0]["attributes"],
              json::parse(R"([{"key":"points","value":{"intValue":"45"}},
                              {"key":"big","value":{"intValue":"1099511627776"}}])"));
    EXPECT_EQ(service->PendingCount(), 0u);
}

TEST_F(OtlpAnalyticsTest, BatchesEveryIntervalNotEachEvent) {
    Collector collector;
    auto options = Options(collector.Url());
    options.batchInterval = 300ms;
    auto service = Make(options);
    for (const char* name : {"a", "b", "c"})
        service->LogEvent(name, {});
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(PollUntil(*service, [&] { return collector.Bodies().size() == 1; }));
    // The service and its events are older than `start`, so its interval may have begun a little
    // earlier. The bound is therefore 250 ms and not the full 300 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 250ms);
    EXPECT_EQ(collector.Names(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(OtlpAnalyticsTest, QuitSendsWhatWaits) {
    Collector collector;
    {
        // Nothing polls in this scope: the service's destructor has to get the event out by
        // itself, while the collector outside the scope is still up.
        auto service = Make(Options(collector.Url()));
        service->LogEvent("last", {});
    }
    EXPECT_EQ(collector.Names(), (std::vector<std::string>{"last"}));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "analytics-spool.jsonl"));
}

TEST_F(OtlpAnalyticsTest, KeepsEventsWhileTheCollectorIsAwayAndSendsThemLater) {
    Collector collector;
    collector.status = 503;
    auto service = Make(Options(collector.Url()));
    service->LogEvent("first", {});
    service->OnPause();
    ASSERT_TRUE(PollUntil(*service, [&] { return !service->Sending(); }));
    // A 503 leaves the event both in memory and in the spool file.
    EXPECT_EQ(service->PendingCount(), 1u);
    EXPECT_EQ(SpoolNames(), (std::vector<std::string>{"first"}));

    collector.status = 200;
    service->LogEvent("second", {});
    service->OnPause();
    ASSERT_TRUE(PollUntil(*service, [&] { return service->PendingCount() == 0; }));
    // The collector records refused requests too: the first "first" is the attempt answered with
    // 503, and the other two names come after the status changed.
    EXPECT_EQ(collector.Names(), (std::vector<std::string>{"first", "first", "second"}));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "analytics-spool.jsonl"));
}

// A collector that stays away is asked less and less often, each wait twice the last, so an
// idle game offline stays idle; and the spool, which holds every waiting event already, is not
// written again for each refusal.
TEST_F(OtlpAnalyticsTest, ACollectorAwayIsAskedLessAndLessOften) {
    Collector collector;
    collector.status = 503;
    auto options = Options(collector.Url());
    options.batchInterval = 40ms;
    auto service = Make(options);
    service->LogEvent("waiting", {});
    const std::filesystem::path spool = folder.Path() / "analytics-spool.jsonl";
    // Identifies the file and not its content: replacing the spool by renaming a new file over it
    // changes the number. 0 stands for no file.
    auto inode = [&] {
        struct stat st {};
        return stat(spool.c_str(), &st) == 0 ? st.st_ino : ino_t{0};
    };
    ino_t first = 0;
    ASSERT_TRUE(PollUntil(*service, [&] {
        // Taken once, after the first refusal has been dealt with and before a second request
        // arrives, as the mark for the later comparison.
        if (first == 0 && collector.Bodies().size() == 1 && !service->Sending())
            first = inode();
        return collector.Bodies().size() == 4 && !service->Sending();
    }));
    const auto times = collector.Times();
    ASSERT_EQ(times.size(), 4u);
    // With a 40 ms interval the gaps must be at least 80, 160 and 320 ms for i = 1, 2 and 3. Only
    // lower bounds are checked, since a slow machine can stretch a gap.
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_GE(times[i] - times[i - 1], options.batchInterval * (1 << i)) << "wait " << i;
    // Without this, a spool that was never written would pass the next check as 0 == 0.
    EXPECT_NE(first, ino_t{0});
    EXPECT_EQ(inode(), first) << "the spool was written again";
    EXPECT_EQ(SpoolNames(), (std::vector<std::string>{"waiting"}));
}

TEST_F(OtlpAnalyticsTest, TheSpoolOutlivesTheRunAndGoesFirst) {
    std::string away;
    {
        // Started just to obtain a URL; once this scope ends, the collector behind it is gone.
        Collector gone;
        away = gone.Url();
    }
    {
        auto options = Options(away);
        options.quitWait = 2s;
        auto service = Make(options);
        service->LogEvent("before_restart", {});
    }
    EXPECT_EQ(SpoolNames(), (std::vector<std::string>{"before_restart"}));

    Collector collector;
    auto service = Make(Options(collector.Url()));
    // Read before any poll: the new service has already loaded the spooled event when its
    // construction ends.
    EXPECT_EQ(service->PendingCount(), 1u);
    service->LogEvent("after_restart", {});
    service->OnPause();
    ASSERT_TRUE(PollUntil(*service, [&] { return service->PendingCount() == 0; }));
    EXPECT_EQ(collector.Names(), (std::vector<std::string>{"before_restart", "after_restart"}));
}

TEST_F(OtlpAnalyticsTest, TheSpoolIsBoundedByDroppingTheOldest) {
    Collector collector;
    collector.status = 503;
    auto options = Options(collector.Url());
    // Five events against a limit of three: e1 and e2 are dropped, e3 to e5 stay.
    options.spoolLimit = 3;
    auto service = Make(options);
    for (const char* name : {"e1", "e2", "e3", "e4", "e5"})
        service->LogEvent(name, {});
    service->OnPause();
    ASSERT_TRUE(PollUntil(*service, [&] { return !service->Sending(); }));
    EXPECT_EQ(SpoolNames(), (std::vector<std::string>{"e3", "e4", "e5"}));
    EXPECT_EQ(logs.Count(core::LogLevel::Warning), 2u);  // the drop, once; the failed batch
}

TEST_F(OtlpAnalyticsTest, ARefusedBatchIsNotSentAgain) {
    Collector collector;
    collector.status = 400;
    auto service = Make(Options(collector.Url()));
    service->LogEvent("malformed", {});
    service->OnPause();
    ASSERT_TRUE(PollUntil(*service, [&] { return !service->Sending(); }));
    // Unlike a 503, a 400 discards the batch, since the same bytes would be refused again.
    EXPECT_EQ(service->PendingCount(), 0u);
    collector.status = 200;
    service->OnPause();
    // There is no event to wait for when nothing should happen, so a fixed number of turns stands
    // in for PollUntil.
    for (int i = 0; i < 20; ++i) {
        client.Poll();
        service->Poll();
    }
    EXPECT_EQ(collector.Bodies().size(), 1u);
}

TEST_F(OtlpAnalyticsTest, ARequestTooLargeGoesAgainInSmallerBatches) {
    std::mutex mutex;
    std::vector<std::size_t> sizes;
    // The answer depends on the batch's size, which Collector's fixed status can't express. The
    // mutex and sizes are declared first so that they outlive the server.
    platform_test::HttpTestServer server([&](httplib::Server& s) {
        s.Post("/v1/logs", [&](const httplib::Request& req, httplib::Response& res) {
            // Counting the first resource is enough: no user property changes here, so the five
            // events share one.
            const auto records =
                json::parse(req.body)["resourceLogs"][0]["scopeLogs"][0]["logRecords"].size();
            std::lock_guard lock(mutex);
            sizes.push_back(records);
            res.status = records > 2 ? 413 : 200;
        });
    });
    auto service = Make(Options(server.Url("/v1/logs")));
    for (int i = 0; i < 5; ++i)
        service->LogEvent("e" + std::to_string(i), {});
    service->OnPause();
    ASSERT_TRUE(PollUntil(*service, [&] { return service->PendingCount() == 0; }));
    std::lock_guard lock(mutex);
    // Five records get a 413, and half of five rounds down to 2. The smaller size is kept after a
    // success: the three left go as 2 and 1, not as 3.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{5, 2, 2, 1}));
}

TEST_F(OtlpAnalyticsTest, TheCheckAnswersFromPoll) {
    // A plain file, so a spool path below it can't have its folder created.
    std::filesystem::path blocked = folder.Path() / "a-file";
    ASSERT_TRUE(platform::AtomicWriteFile(blocked, "x"));
    struct Case {
        std::string endpoint;
        std::filesystem::path spool;
        AnalyticsDependencyStatus status;
    };
    // The test starts no server at the first address, yet expects Available: the check doesn't
    // depend on a collector answering.
    const std::vector<Case> cases = {
        {"http://127.0.0.1:4318/v1/logs", folder.Path() / "spool.jsonl",
         AnalyticsDependencyStatus::Available},
        {"127.0.0.1:4318/v1/logs", folder.Path() / "spool.jsonl",
         AnalyticsDependencyStatus::UnavailableInvalidEndpoint},
        {"", folder.Path() / "spool.jsonl", AnalyticsDependencyStatus::UnavailableInvalidEndpoint},
        {"https://collector.example/v1/logs", blocked / "spool.jsonl",
         AnalyticsDependencyStatus::UnavailableSpoolFolder},
    };
    for (const Case& c : cases) {
        auto options = Options(c.endpoint);
        options.spoolFile = c.spool;
        auto service = Make(options);
        std::optional<AnalyticsDependencyStatus> got;
        service->CheckDependencies([&](AnalyticsDependencyStatus s) { got = s; });
        EXPECT_FALSE(got) << "answered before the next frame";
        service->Poll();
        // An optional that is still empty equals no status, so a check that gave no answer in that
        // one poll fails here as well.
        EXPECT_EQ(got, c.status) << c.endpoint << " " << platform::EnumName(c.status);
    }
}

}  // namespace
