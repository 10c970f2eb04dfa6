// The remote configuration module: values from a file, read again when it changes, with an
// ETag.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <thread>

#include "module_host.h"
#include "server/remote_config/config_module.h"

namespace server::testing_support {
namespace {

using nlohmann::json;

class ConfigValuesTest : public ::testing::Test {
  protected:
    void Write(const std::string& text) {
        // A new file put in place, as an editor or a deploy does.
        const auto temp = host.dir / "values.tmp";
        std::ofstream(temp) << text;
        std::filesystem::rename(temp, file);
    }
    bool Start() {
        remote_config::ConfigValuesConfig config;
        config.valuesFile = file.string();
        std::string error;
        const bool ok = host.Start(std::make_unique<remote_config::ConfigModule>(config), error);
        startError = error;
        return ok;
    }
    httplib::Result Get(const std::string& app, const std::string& tag = "") {
        httplib::Headers headers;
        if (!tag.empty())
            headers.emplace("If-None-Match", tag);
        return host.Client().Get("/config/values?app=" + app, headers);
    }

    ModuleHost host;
    std::filesystem::path file = host.dir / "values.json";
    std::string startError;
};

TEST_F(ConfigValuesTest, ServesAnAppsValuesWithATag) {
    Write(R"({"tiletrio":{"gap":45,"theme":"sea","sound":true},"other":{"gap":1}})");
    ASSERT_TRUE(Start()) << startError;
    auto res = Get("tiletrio");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(json::parse(res->body),
              json::parse(R"({"app":"tiletrio","values":{"gap":45,"theme":"sea","sound":true}})"));
    const std::string tag = res->get_header_value("ETag");
    EXPECT_EQ(tag.front(), '"');
    EXPECT_NE(Get("other")->get_header_value("ETag"), tag);

    auto same = Get("tiletrio", tag);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->status, 304);
    EXPECT_TRUE(same->body.empty());

    auto unknown = Get("nobody");
    EXPECT_EQ(json::parse(unknown->body)["values"], json::object());
    EXPECT_EQ(host.Client().Get("/config/values")->status, 400);
}

TEST_F(ConfigValuesTest, AChangedFileIsServedAtTheNextRequest) {
    Write(R"({"tiletrio":{"gap":45}})");
    ASSERT_TRUE(Start()) << startError;
    const std::string before = Get("tiletrio")->get_header_value("ETag");
    Write(R"({"tiletrio":{"gap":60}})");
    auto res = Get("tiletrio", before);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(json::parse(res->body)["values"]["gap"], 60);
    EXPECT_NE(res->get_header_value("ETag"), before);
}

TEST_F(ConfigValuesTest, ABrokenChangeKeepsTheLastGoodValues) {
    Write(R"({"tiletrio":{"gap":45}})");
    ASSERT_TRUE(Start()) << startError;
    for (const char* broken : {"{\"tiletrio\":", R"({"tiletrio":[1,2]})", "[]"}) {
        Write(broken);
        auto res = Get("tiletrio");
        ASSERT_TRUE(res);
        EXPECT_EQ(json::parse(res->body)["values"]["gap"], 45) << broken;
    }
    const auto lines = host.LogLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("the last good values stay") != std::string::npos;
    }));
}

TEST_F(ConfigValuesTest, AMissingOrBrokenFileStopsTheStart) {
    EXPECT_FALSE(Start());
    EXPECT_NE(startError.find("values.json"), std::string::npos);
    Write("not json");
    EXPECT_FALSE(Start());
}

}  // namespace
}  // namespace server::testing_support
