// The game in a browser is served from another origin than the score server: its page may
// read the answers only when the server lists that origin.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "server/core/cors.h"
#include "server_fixture.h"

namespace server::testing_support {
namespace {

// An origin is scheme, host and port, with no path or closing slash, and the tests compare it in
// exactly this form.
constexpr const char* kPage = "http://127.0.0.1:8080";

class CorsTest : public ServerFixture {
  protected:
    void SetUp() override {
        ServerFixture::SetUp();
        // The list has to be in config_ before StartServer(), so that the server started here
        // knows the origin.
        config_.allowedOrigins = {kPage};
        StartServer();
    }

    // Sends what a browser sends before the game's login: a JSON content type and the X-Sign
    // header are not allowed across origins without asking first.
    httplib::Result Preflight(const std::string& origin) {
        httplib::Headers headers = {{"Origin", origin},
                                    {"Access-Control-Request-Method", "POST"},
                                    {"Access-Control-Request-Headers", "content-type, x-sign"}};
        return NewClient().Options("/login", headers);
    }
};

TEST_F(CorsTest, AnswersTheListedOriginsPreflightWithWhatItAskedFor) {
    auto res = Preflight(kPage);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 204);
    EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), kPage);
    EXPECT_EQ(res->get_header_value("Access-Control-Allow-Methods"), "GET, POST");
    EXPECT_EQ(res->get_header_value("Access-Control-Allow-Headers"), "content-type, x-sign");
    // The answer differs by origin, and Vary tells caches not to reuse it for another one.
    EXPECT_EQ(res->get_header_value("Vary"), "Origin");
}

TEST_F(CorsTest, GivesOtherOriginsNothingThatLetsTheirPagesIn) {
    // The first differs from the listed origin in its port alone, "null" is what browsers send for
    // a page without a usable origin, and the third is another host.
    for (const char* origin : {"http://127.0.0.1:9999", "null", "http://evil.example"}) {
        auto pre = Preflight(origin);
        ASSERT_TRUE(pre) << origin;
        EXPECT_NE(pre->status, 204) << origin;
        EXPECT_FALSE(pre->has_header("Access-Control-Allow-Origin")) << origin;
        // The status is not checked, because a browser withholds the answer from the page whenever
        // the allow header is absent.
        auto get = NewClient().Get("/top?type=0&appName=tiletrio&mode=0&limit=3",
                                   httplib::Headers{{"Origin", origin}});
        ASSERT_TRUE(get) << origin;
        EXPECT_FALSE(get->has_header("Access-Control-Allow-Origin")) << origin;
    }
}

TEST_F(CorsTest, MarksAnswersToTheListedOriginReadableSuccessOrNot) {
    const Player player = LoginPlayer("device-cors");
    httplib::Headers headers = {{"Origin", kPage}, {"Authorization", "Bearer " + player.token}};
    // One request that has a valid token and one for an unknown path: without the header on errors
    // too, the page could not tell a refusal from a lost connection.
    for (const char* path : {"/top?type=0&appName=tiletrio&mode=0&limit=3", "/no/such/path"}) {
        auto res = NewClient().Get(path, headers);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), kPage) << path;
        // Scripts can read few response headers across origins by default, and ETag is not one of
        // them unless it is listed here.
        EXPECT_EQ(res->get_header_value("Access-Control-Expose-Headers"), "ETag") << path;
    }
    // Without an Origin (the desktop game), nothing changes.
    auto plain = NewClient().Get("/top?type=0&appName=tiletrio&mode=0&limit=3");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->has_header("Access-Control-Allow-Origin"));
}

TEST(CorsPolicy, StarAllowsEveryRealOriginButNotAnOpaqueOne) {
    const CorsPolicy any({"*"});
    EXPECT_TRUE(any.Allows("http://localhost:1234"));
    EXPECT_FALSE(any.Allows("null"));
    EXPECT_FALSE(any.Allows(""));
    const CorsPolicy one({kPage});
    // The listed origin is a prefix of this one, so a comparison by prefix would let it in. The
    // next check is the reverse: the listed origin with its port cut off.
    EXPECT_FALSE(one.Allows("http://127.0.0.1:8080.evil.example"));
    EXPECT_FALSE(one.Allows("http://127.0.0.1"));
}

}  // namespace
}  // namespace server::testing_support
