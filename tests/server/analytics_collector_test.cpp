// The analytics collector module: OTLP logs in, one JSON line per event, read back by name
// and device.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "module_host.h"
#include "server/analytics/collector_module.h"

namespace server::testing_support {
namespace {

using nlohmann::json;

// A request as a game sends it: two devices, events with string and integer parameters.
json Export(const std::string& device, const std::vector<std::string>& names) {
    // The records must be an explicit array, because nlohmann turns a brace list into an object
    // when each element is a pair that starts with a string. The nested braces below follow the
    // same rule: one more pair around the key/value objects makes a list of them. The integer 45
    // is written as a string, which is how OTLP JSON carries 64-bit integers.
    json records = json::array();
    for (const auto& name : names)
        records.push_back({{"timeUnixNano", "1714557300000000000"},
                           {"body", {{"stringValue", name}}},
                           {"attributes",
                            {{{"key", "points"}, {"value", {{"intValue", "45"}}}},
                             {{"key", "where"}, {"value", {{"stringValue", "popup"}}}}}}});
    return {{"resourceLogs",
             {{{"resource",
                {{"attributes",
                  {{{"key", "service.name"}, {"value", {{"stringValue", "tiletrio"}}}},
                   {{"key", "service.version"}, {"value", {{"stringValue", "0.1.0"}}}},
                   {{"key", "device.id"}, {"value", {{"stringValue", device}}}}}}}},
               {"scopeLogs",
                {{{"scope", {{"name", "tiletrio.analytics"}}}, {"logRecords", records}}}}}}}};
}

// Runs the collector module inside a ModuleHost and speaks to it over HTTP. A test calls Start()
// first, sends logs with Post() and reads them back with Events(); Names() reduces the result to
// the event names in their order.
class CollectorTest : public ::testing::Test {
  protected:
    // Not done in SetUp(), because tests choose the file themselves and one of them starts the
    // module twice.
    void Start(std::string file = "") {
        analytics::CollectorConfig config;
        config.eventsFile = std::move(file);
        std::string error;
        ASSERT_TRUE(host.Start(std::make_unique<analytics::CollectorModule>(config), error))
            << error;
    }
    httplib::Result Post(const std::string& body, const char* type = "application/json") {
        return host.Client().Post("/analytics/v1/logs", body, type);
    }
    // `query` is added to the path as it is, so it is either empty or begins with "?". Without an
    // answer the check fails and an empty array is returned, so that no missing body is read.
    json Events(const std::string& query) {
        auto res = host.Client().Get("/analytics/v1/events" + query);
        EXPECT_TRUE(res && res->status == 200);
        return res ? json::parse(res->body)["events"] : json::array();
    }
    static std::vector<std::string> Names(const json& events) {
        std::vector<std::string> names;
        for (const auto& e : events)
            names.push_back(e["name"]);
        return names;
    }
    ModuleHost host;
};

TEST_F(CollectorTest, StoresEachEventAndReadsThemBackByNameAndDevice) {
    const std::string file = (host.dir / "events.jsonl").string();
    Start(file);
    auto res = Post(Export("device-a", {"app_open", "passed_level_0"}).dump());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(json::parse(res->body), json::parse(R"({"partialSuccess":{}})"));
    Post(Export("device-b", {"app_open"}).dump());

    // Events come back in the order they were sent, across both requests and both devices.
    EXPECT_EQ(Names(Events("")),
              (std::vector<std::string>{"app_open", "passed_level_0", "app_open"}));
    EXPECT_EQ(Names(Events("?device=device-a")),
              (std::vector<std::string>{"app_open", "passed_level_0"}));
    // Both filters apply together: two events are named app_open, but just one of them is from
    // device-b.
    EXPECT_EQ(Events("?name=app_open&device=device-b").size(), 1u);
    EXPECT_TRUE(Events("?device=nobody").empty());

    const json e = Events("?name=passed_level_0")[0];
    EXPECT_EQ(e["version"], "0.1.0");
    EXPECT_EQ(e["time"], "1714557300000000000");
    // Integers sent as decimal strings come back as numbers.
    EXPECT_EQ(e["attributes"], json::parse(R"({"points":45,"where":"popup"})"));
    EXPECT_EQ(e["resource"]["service.name"], "tiletrio");

    // One line per event, and no device identifier in clear.
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Two events from the first request and one from the second make three lines, each ended by a
    // newline.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
    // The queries above find events by "device-a" although the file does not hold that text, so
    // the raw identifier must not be written to it.
    EXPECT_EQ(text.find("device-a"), std::string::npos);
}

TEST_F(CollectorTest, TheFileOutlivesTheServer) {
    const std::string file = (host.dir / "events.jsonl").string();
    Start(file);
    Post(Export("device-a", {"before"}).dump());
    // Ends the first server before the second one opens the same file. The folder belongs to
    // `host`, which lives on, so the file is still there.
    host.server.reset();
    Start(file);
    Post(Export("device-a", {"after"}).dump());
    // "before" can only come from the file. As the identifier is not stored in clear, whatever is
    // stored in its place must still match "device-a" after a restart.
    EXPECT_EQ(Names(Events("?device=device-a")), (std::vector<std::string>{"before", "after"}));
}

TEST_F(CollectorTest, RefusesWhatIsNotOtlpJson) {
    Start();
    struct Case {
        std::string body;
        const char* type;
        int status;
    };
    // The first body is valid, so its 415 is due to the content type alone. The others have the
    // right type but are, in order, broken JSON, JSON without resourceLogs, and resourceLogs as an
    // object instead of an array.
    const std::vector<Case> cases = {
        {Export("d", {"x"}).dump(), "application/x-protobuf", 415},
        {"{not json", "application/json", 400},
        {R"({"resourceSpans":[]})", "application/json", 400},
        {R"({"resourceLogs":{}})", "application/json", 400},
    };
    for (const Case& c : cases) {
        auto res = Post(c.body, c.type);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status) << c.body;
    }
    // A refused request must leave nothing behind, not even the event of the well-formed first
    // body.
    EXPECT_TRUE(Events("").empty());
}

TEST_F(CollectorTest, ARecordWithoutANameIsRejectedAlone) {
    Start();
    json body = Export("d", {"kept"});
    // The event name is read from the body's stringValue. This record has an intValue there, so it
    // has no name, while the record before it in the same request is good.
    body["resourceLogs"][0]["scopeLogs"][0]["logRecords"].push_back(
        {{"body", {{"intValue", "3"}}}});
    auto res = Post(body.dump());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // The count is compared as a string because it is a 64-bit integer in OTLP JSON. The status
    // stays 200, since the request was partly accepted.
    EXPECT_EQ(json::parse(res->body)["partialSuccess"]["rejectedLogRecords"], "1");
    EXPECT_EQ(Names(Events("")), (std::vector<std::string>{"kept"}));
}

}  // namespace
}  // namespace server::testing_support
