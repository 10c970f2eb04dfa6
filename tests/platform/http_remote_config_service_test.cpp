// The desktop remote configuration against a loopback server: fetch with its tag, activation
// kept for the next start, time-out, and typed reads that never throw.
#include "platform/http_remote_config_service.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <mutex>
#include <thread>

#include "http_test_server.h"
#include "platform/file_io.h"
#include "test_support.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using platform::HttpRemoteConfigOptions;
using platform::HttpRemoteConfigService;

// Serves `values` with the tag `etag`, answering 304 to a matching If-None-Match.
class ConfigServer {
  public:
    ConfigServer()
        : server_([this](httplib::Server& s) {
              s.Get("/config/values", [this](const httplib::Request& req, httplib::Response& res) {
                  // Sleeps before taking the lock, so a slow reply does not block Serve or
                  // TagsAsked in the test thread. That is why delayMs is atomic.
                  std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
                  std::lock_guard lock(mutex_);
                  // Recorded before the status and tag checks, so refused and 304 requests are
                  // listed too. A request without the header is recorded as an empty string.
                  tagsAsked_.push_back(req.get_header_value("If-None-Match"));
                  if (status != 200) {
                      res.status = status;
                      return;
                  }
                  if (req.get_header_value("If-None-Match") == etag) {
                      res.status = 304;
                      return;
                  }
                  res.set_header("ETag", etag);
                  res.set_content(json{{"values", values}}.dump(), "application/json");
              });
          }) {}

    std::string Url() const { return server_.Url("/config/values?app=tiletrio"); }
    // Values and tag change under one lock, so a request cannot get the new values with the old
    // tag.
    void Serve(json v, std::string tag) {
        std::lock_guard lock(mutex_);
        values = std::move(v);
        etag = std::move(tag);
    }
    std::vector<std::string> TagsAsked() {
        std::lock_guard lock(mutex_);
        return tagsAsked_;
    }
    std::atomic<int> delayMs{0};
    int status = 200;

  private:
    std::mutex mutex_;
    json values = json::object();
    std::string etag;
    std::vector<std::string> tagsAsked_;
    // Declared last on purpose: its thread runs the handler, which uses the members above. They
    // are built before it starts, and it is stopped and joined before they are destroyed.
    platform_test::HttpTestServer server_;
};

// Gives each test a state file, a log capture and a client. Services are locals of the test body
// and reach the client through a reference to the fixture, so they are gone before it is.
class RemoteConfigServiceTest : public ::testing::Test {
  protected:
    std::unique_ptr<HttpRemoteConfigService> Make(const std::string& url,
                                                  std::chrono::milliseconds timeout = 5s) {
        HttpRemoteConfigOptions o;
        o.url = url;
        o.timeout = timeout;
        // The same path for each service made in one test, so a second Make acts as the next start
        // of the program.
        o.stateFile = folder.Path() / "remote_config.json";
        return std::make_unique<HttpRemoteConfigService>(
            o, [this]() -> platform::HttpClient& { return client; });
    }
    // The error of a step, once its completion has come through Poll.
    std::string Await(HttpRemoteConfigService& service,
                      const std::function<void(platform::RemoteConfigDone)>& step) {
        std::optional<std::string> result;
        step([&](const std::string& error) { result = error; });
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (!result && std::chrono::steady_clock::now() < end) {
            // Both need polling from this thread: the client to move the transfer on, the service
            // to hand over the completion. The 10 s limit keeps a lost completion from hanging the
            // run.
            client.Poll();
            service.Poll();
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_TRUE(result) << "no completion";
        // "none" differs from the empty string that means success, so a step that never completes
        // cannot pass for one that worked.
        return result.value_or("none");
    }
    std::string Fetch(HttpRemoteConfigService& s) {
        return Await(s, [&](auto done) { s.Fetch(0s, done); });
    }
    std::string Activate(HttpRemoteConfigService& s) {
        return Await(s, [&](auto done) { s.Activate(done); });
    }

    platform_test::TempFolder folder;
    platform_test::LogCapture logs;
    platform::HttpClient client;
};

TEST_F(RemoteConfigServiceTest, FetchedValuesCountOnlyOnceActivated) {
    ConfigServer server;
    server.Serve({{"gap", 45}, {"name", "spring"}}, "\"v1\"");
    auto service = Make(server.Url());
    EXPECT_EQ(Await(*service,
                    [&](auto done) {
                        service->SetDefaults({{"gap", std::int64_t{30}}, {"on", true}}, done);
                    }),
              "");
    // The default of 30 holds before and after the fetch; only Activate turns it into 45. A fetch
    // can therefore finish at any moment without changing values already in use.
    EXPECT_EQ(service->GetLong("gap"), 30);
    EXPECT_EQ(Fetch(*service), "");
    EXPECT_EQ(service->GetLong("gap"), 30);
    EXPECT_EQ(Activate(*service), "");
    EXPECT_EQ(service->GetLong("gap"), 45);
    EXPECT_EQ(service->GetString("name"), "spring");
    EXPECT_TRUE(service->GetBool("on"));  // a default the server does not name
    EXPECT_EQ(service->ActiveTag(), "\"v1\"");
}

TEST_F(RemoteConfigServiceTest, EveryFetchAsksAndSendsTheTag) {
    ConfigServer server;
    server.Serve({{"gap", 45}}, "\"v1\"");
    auto service = Make(server.Url());
    Fetch(*service);
    Activate(*service);
    // Unchanged: 304, and the values stay.
    EXPECT_EQ(Fetch(*service), "");
    // Activating after a 304 has nothing new to apply, yet it is not an error and leaves 45 in
    // place.
    EXPECT_EQ(Activate(*service), "");
    EXPECT_EQ(service->GetLong("gap"), 45);
    server.Serve({{"gap", 60}}, "\"v2\"");
    Fetch(*service);
    Activate(*service);
    EXPECT_EQ(service->GetLong("gap"), 60);
    // The first fetch has no tag to send. The second sends v1 and gets 304. The third still sends
    // v1, because v2 is only learned from its reply.
    EXPECT_EQ(server.TagsAsked(), (std::vector<std::string>{"", "\"v1\"", "\"v1\""}));
}

TEST_F(RemoteConfigServiceTest, TheNextStartBeginsFromTheLastActivatedValues) {
    ConfigServer server;
    server.Serve({{"gap", 45}}, "\"v1\"");
    {
        auto service = Make(server.Url());
        Fetch(*service);
        Activate(*service);
        server.Serve({{"gap", 99}}, "\"v2\"");
        Fetch(*service);  // fetched, never activated
    }
    auto next = Make(server.Url());
    // 45 and v1, not 99 and v2: a fetch that was never activated must not take effect through a
    // restart. The new service makes no request before these reads.
    EXPECT_EQ(next->GetLong("gap"), 45);
    EXPECT_EQ(next->ActiveTag(), "\"v1\"");
}

TEST_F(RemoteConfigServiceTest, AFetchThatTakesTooLongFails) {
    ConfigServer server;
    server.Serve({{"gap", 45}}, "\"v1\"");
    // The reply takes 800 ms against a time-out of 200 ms, so the fetch gives up well before the
    // server answers.
    server.delayMs = 800;
    auto service = Make(server.Url(), 200ms);
    EXPECT_NE(Fetch(*service), "");
    // With nothing fetched, Activate still reports success. The key has neither a value nor a
    // default, so the read gives 0.
    EXPECT_EQ(Activate(*service), "");
    EXPECT_EQ(service->GetLong("gap"), 0);
}

TEST_F(RemoteConfigServiceTest, AServerErrorFailsTheFetch) {
    ConfigServer server;
    server.status = 500;
    auto service = Make(server.Url());
    // The service passes on the client's own error text, the status line, unchanged.
    EXPECT_EQ(Fetch(*service), "HTTP/1.1 500 Internal Server Error");
}

TEST_F(RemoteConfigServiceTest, ReadsConvertOrFallBackWithAWarning) {
    ConfigServer server;
    // Parsed from text so the number kinds survive: 2.0 stays a float and reads back as "2.0", and
    // 18446744073709551615 stays an unsigned value above the int64 range.
    server.Serve(json::parse(R"({"text":"abc","n":45,"neg":-5,"padded":" 12 ","yes":"Yes","one":1,
                                 "two":2,"half":2.5,"whole":2.0,"t":true,"obj":{"a":1},
                                 "huge":18446744073709551615})"),
                 "\"v\"");
    auto service = Make(server.Url());
    Fetch(*service);
    Activate(*service);
    struct Case {
        const char* key;
        std::string asString;
        std::int64_t asLong;
        bool asBool;
        int warnings;  // reading all three
    };
    // Each failed conversion gives 0 or false and one warning. "n" is a good long but no bool, so
    // 1; "half" is neither, so 2; "one" is both, so 0. "padded" keeps its spaces as a string but
    // reads as 12. "absent" gives no warning, as a missing key is not a bad value.
    const std::vector<Case> cases = {
        {"text", "abc", 0, false, 2},       {"n", "45", 45, false, 1},
        {"neg", "-5", -5, false, 1},        {"padded", " 12 ", 12, false, 1},
        {"yes", "Yes", 0, true, 1},         {"one", "1", 1, true, 0},
        {"two", "2", 2, false, 1},          {"half", "2.5", 0, false, 2},
        {"whole", "2.0", 2, false, 1},      {"t", "true", 0, true, 1},
        {"obj", R"({"a":1})", 0, false, 2}, {"huge", "18446744073709551615", 0, false, 2},
        {"absent", "", 0, false, 0},
    };
    for (const Case& c : cases) {
        // Counted per row, so warnings from earlier rows do not add up.
        const std::size_t before = logs.Count(core::LogLevel::Warning);
        EXPECT_EQ(service->GetString(c.key), c.asString) << c.key;
        EXPECT_EQ(service->GetLong(c.key), c.asLong) << c.key;
        EXPECT_EQ(service->GetBool(c.key), c.asBool) << c.key;
        EXPECT_EQ(logs.Count(core::LogLevel::Warning) - before,
                  static_cast<std::size_t>(c.warnings))
            << c.key;
    }
}

TEST_F(RemoteConfigServiceTest, ADamagedStateFileStartsFromTheDefaults) {
    // The path that Make uses, so the service meets the broken file as it starts.
    ASSERT_TRUE(platform::AtomicWriteFile(folder.Path() / "remote_config.json", "{not json"));
    // No fetch is made here, so the address is never contacted.
    auto service = Make("http://127.0.0.1:9/config/values");
    Await(*service, [&](auto done) { service->SetDefaults({{"gap", std::int64_t{30}}}, done); });
    EXPECT_EQ(service->GetLong("gap"), 30);
    // Exactly one warning, for the damaged file; reading the default adds none.
    EXPECT_EQ(logs.Count(core::LogLevel::Warning), 1u);
}

}  // namespace
