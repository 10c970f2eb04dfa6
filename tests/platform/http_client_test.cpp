/*
 * Checks an HTTP client against servers on the local machine: one with routes, one that records
 * the raw request or stays silent, and one that floods. Send returns a shared operation; Wait,
 * WaitAll or Poll moves it along, and the test then reads its status, text and error. The caller
 * has to hold the operation while it runs, since letting go of it stops the transfer. The cases
 * cover what goes out on the wire, which answers count as failures, the body cap, and how requests
 * end early.
 */
#include "platform/http_client.h"

#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

#include "flood_server.h"
#include "http_test_server.h"
#include "support/capture_server.h"

namespace {

using namespace std::chrono_literals;
using platform::HttpClient;
using platform::HttpMethod;
using platform::HttpRequest;
using platform_test::HttpTestServer;
using testing_support::CapturedRequest;
using testing_support::CaptureServer;

// Longer than the 5 second timeout Get sets, so a stuck request ends with its own error before the
// wait gives up.
constexpr auto kWaitLimit = 10s;
const std::string kOk = "ok";

HttpRequest Get(std::string url) {
    HttpRequest request;
    request.url = std::move(url);
    request.timeout = 5s;
    return request;
}

HttpRequest Post(std::string url, std::string body) {
    HttpRequest request = Get(std::move(url));
    request.method = HttpMethod::Post;
    request.body = std::move(body);
    return request;
}

// The headers the caller did not ask for are only the ones HTTP/1.1 cannot do without.
std::vector<std::pair<std::string, std::string>> CallerHeaders(const CapturedRequest& request) {
    std::vector<std::pair<std::string, std::string>> rest;
    for (const auto& header : request.headers) {
        // Whatever else the client adds by itself, such as Accept, User-Agent or Expect, stays in
        // the list and makes the comparison fail.
        if (header.first != "Host" && header.first != "Content-Length") {
            rest.push_back(header);
        }
    }
    return rest;
}

TEST(HttpClient, GetReadsStatusAndText) {
    HttpTestServer server([](httplib::Server& s) {
        s.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello world", "text/plain");
        });
    });
    HttpClient client;
    auto op = client.Send(Get(server.Url("/hello")));
    ASSERT_TRUE(client.Wait(*op, kWaitLimit));
    EXPECT_TRUE(op->Succeeded()) << op->Error();
    EXPECT_EQ(op->StatusCode(), 200);
    EXPECT_EQ(op->ResponseText(), "hello world");
    EXPECT_EQ(op->Error(), "");
}

TEST(HttpClient, PostSendsExactlyTheGivenHeadersInOrderAndTheBody) {
    CaptureServer server(kOk);
    HttpClient client;
    // Over a megabyte, where curl would otherwise ask for 100-continue first.
    const std::string body = "{\"name\":\"" + std::string(1200000, 'x') + "\"}";
    HttpRequest request = Post(server.Url("/user"), body);
    request.headers = {{"Content-Type", "application/json"},
                       {"Authorization", "Bearer token"},
                       {"X-Sign", "0123abcd"},
                       {"User-Agent", "Tile Trio(0.1.0)/Linux/x86_64(Linux 6.1)"}};
    auto op = client.Send(request);
    ASSERT_TRUE(client.Wait(*op, kWaitLimit));
    EXPECT_TRUE(op->Succeeded()) << op->Error();
    EXPECT_EQ(op->ResponseText(), "ok");

    // Stops the test here when nothing arrived, since the next line indexes the first request.
    ASSERT_EQ(server.Requests().size(), 1u);
    const CapturedRequest received = server.Requests()[0];
    EXPECT_EQ(received.requestLine, "POST /user HTTP/1.1");
    // Comparing the lists checks names, values and order together, and would also show a header
    // sent twice.
    EXPECT_EQ(CallerHeaders(received), request.headers);
    EXPECT_EQ(received.body, body);
}

TEST(HttpClient, GetAndEmptyPostCarryNoHeadersOfTheirOwn) {
    CaptureServer server(kOk);
    HttpClient client;
    HttpRequest get = Get(server.Url("/top?type=week&limit=50"));
    get.headers = {{"Authorization", "Bearer t"}};
    HttpRequest post = Post(server.Url("/login"), "");
    // libcurl reads a header line with nothing after the colon as an order to leave that header
    // out, so an empty value has to be passed to it in another form to arrive.
    post.headers = {{"X-Empty", ""}};
    for (const HttpRequest& request : {get, post}) {
        // Waiting inside the loop sends the two in turn, so request 0 is the GET and request 1 the
        // POST. The temporary operation lives until Wait returns, which keeps its transfer going.
        ASSERT_TRUE(client.Wait(*client.Send(request), kWaitLimit));
    }
    ASSERT_EQ(server.Requests().size(), 2u);
    const CapturedRequest sentGet = server.Requests()[0];
    EXPECT_EQ(sentGet.requestLine, "GET /top?type=week&limit=50 HTTP/1.1");
    EXPECT_EQ(CallerHeaders(sentGet), get.headers);
    const CapturedRequest sentPost = server.Requests()[1];
    EXPECT_EQ(sentPost.requestLine, "POST /login HTTP/1.1");
    EXPECT_EQ(CallerHeaders(sentPost), post.headers);
}

TEST(HttpClient, StatusFrom400IsAFailureNamedByItsStatusLine) {
    HttpTestServer server([](httplib::Server& s) {
        // Answers with whatever status the path names: /status/404 gives status 404 and the body
        // "body 404".
        s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("body " + std::string(req.matches[1]), "text/plain");
        });
    });
    struct Case {
        int status;
        bool succeeded;
        std::string error;
    };
    // 399 and 400 sit on either side of the limit. A failure's error is the status line as
    // received, and a success has none.
    const Case cases[] = {
        {200, true, ""},
        {399, true, ""},
        {400, false, "HTTP/1.1 400 Bad Request"},
        {404, false, "HTTP/1.1 404 Not Found"},
        {418, false, "HTTP/1.1 418 I'm a teapot"},
        {500, false, "HTTP/1.1 500 Internal Server Error"},
    };
    HttpClient client;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        auto op = client.Send(Get(server.Url("/status/" + std::to_string(c.status))));
        ASSERT_TRUE(client.Wait(*op, kWaitLimit));
        EXPECT_EQ(op->Succeeded(), c.succeeded);
        EXPECT_EQ(op->StatusCode(), c.status);
        EXPECT_EQ(op->Error(), c.error);
        EXPECT_EQ(op->ResponseText(), "body " + std::to_string(c.status)) << "kept for the log";
    }
}

TEST(HttpClient, SilentServerEndsInATimeOut) {
    // With no reply to give, the server leaves the request unanswered.
    CaptureServer server(std::nullopt);
    HttpClient client;
    HttpRequest request = Post(server.Url("/login"), "{}");
    // Far below kWaitLimit, so Wait still returns true: the operation is done, though it failed.
    request.timeout = 300ms;
    auto op = client.Send(request);
    ASSERT_TRUE(client.Wait(*op, kWaitLimit));
    EXPECT_FALSE(op->Succeeded());
    // Status 0 means that no HTTP answer came.
    EXPECT_EQ(op->StatusCode(), 0);
    EXPECT_NE(op->Error().find("timed out"), std::string::npos) << op->Error();
}

// A broken or hostile server must not grow the game: past the cap the request fails as a
// time-out does, the client stops reading, and nothing of the body is kept.
TEST(HttpClient, AResponseBodyOverTheCapFailsTheRequestAndStopsTheReading) {
    // 256 MiB, 64 times the default cap, so a client that read to the end would stand out clearly
    // in the count of bytes sent.
    constexpr std::size_t kFlood = 256u << 20;
    const std::string tooLarge = "Response body larger than 4194304 bytes";
    // The first header gives no length, so the client can only find the excess by counting as it
    // reads. The second announces the full size before any of the body comes.
    for (const std::string& header :
         {std::string("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"),  // until it hangs up
          "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kFlood) + "\r\n\r\n"}) {
        SCOPED_TRACE(header);
        platform_test::FloodServer server(header, kFlood);
        HttpClient client;
        // 4u << 20 is 4194304, the number in the expected error text.
        EXPECT_EQ(client.maxResponseBytes, 4u << 20) << "a few MiB unless set";
        auto op = client.Send(Get(server.Url("/top")));
        ASSERT_TRUE(client.Wait(*op, kWaitLimit));
        EXPECT_FALSE(op->Succeeded());
        EXPECT_EQ(op->Error(), tooLarge);
        EXPECT_EQ(op->ResponseText().size(), 0u);
        // The socket buffers hold a few MiB; the rest was never sent.
        EXPECT_LT(server.BodyBytesSent(), client.maxResponseBytes + (32u << 20));
    }
}

TEST(HttpClient, TheCapIsASettingAndABodyOfExactlyItsSizeIsWhole) {
    struct Case {
        std::size_t bodySize;
        bool announced;  // with a Content-Length, or until the server hangs up
        bool succeeds;
    };
    // The cap is inclusive: with a cap of 1000, a body of 1000 bytes passes and one of 1001 fails,
    // whether or not its length was announced.
    for (const Case& c : {Case{1000, true, true}, Case{1000, false, true}, Case{1001, true, false},
                          Case{1001, false, false}}) {
        SCOPED_TRACE(std::to_string(c.bodySize) + (c.announced ? " announced" : " until close"));
        const std::string body(c.bodySize, 'b');
        CaptureServer server(testing_support::RawReply{
            "HTTP/1.1 200 OK\r\nConnection: close\r\n" +
            (c.announced ? "Content-Length: " + std::to_string(body.size()) + "\r\n"
                         : std::string()) +
            "\r\n" + body});
        HttpClient client;
        // Set before Send, so that it holds for the request under test.
        client.maxResponseBytes = 1000;
        auto op = client.Send(Get(server.Url("/")));
        ASSERT_TRUE(client.Wait(*op, kWaitLimit));
        EXPECT_EQ(op->Succeeded(), c.succeeds) << op->Error();
        // A body over the cap leaves no text at all, not its first 1000 bytes.
        EXPECT_EQ(op->ResponseText(), c.succeeds ? body : "");
        if (!c.succeeds) {
            EXPECT_EQ(op->Error(), "Response body larger than 1000 bytes");
        }
    }
}

TEST(HttpClient, TransportFailuresAreErrorsWithText) {
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(testing_support::UnusedPort()) + "/";
    // A TLS handshake with a server that speaks plain HTTP fails inside the TLS library, whose
    // error texts are not loaded: the failure still comes with words.
    HttpTestServer plain([](httplib::Server& s) {
        s.Get("/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("plain", "text/plain");
        });
    });
    std::string tlsToPlain = plain.Url("/");
    // Replaces only the four letters "http", so host and port stay and the TLS handshake reaches
    // the plain server.
    tlsToPlain.replace(0, 4, "https");
    HttpClient client;
    // libcurl can read file URLs itself, so that case passes only if the client keeps to web
    // addresses. Otherwise the request would return the contents of a local file.
    for (const std::string& url :
         {refused, tlsToPlain, std::string("file:///etc/hostname"), std::string("not a url")}) {
        SCOPED_TRACE(url);
        auto op = client.Send(Get(url));
        ASSERT_TRUE(client.Wait(*op, kWaitLimit));
        EXPECT_FALSE(op->Succeeded());
        EXPECT_EQ(op->StatusCode(), 0);
        EXPECT_FALSE(op->Error().empty());
        EXPECT_EQ(op->ResponseText(), "");
    }
}

TEST(HttpClient, HeaderThatWouldSplitTheRequestIsRefusedBeforeSending) {
    CaptureServer server(kOk);
    HttpClient client;
    // The line break in the first value would begin a second header on the wire. The others have
    // names HTTP does not allow: one with a space, an empty one, and one with a colon.
    for (const auto& header : std::vector<std::pair<std::string, std::string>>{
             {"X-Test", "a\r\nX-Injected: 1"}, {"Bad Name", "v"}, {"", "v"}, {"X:Y", "v"}}) {
        HttpRequest request = Get(server.Url("/"));
        request.headers = {header};
        auto op = client.Send(request);
        // Nothing has waited or polled yet, so the refusal has to be complete when Send returns.
        EXPECT_TRUE(op->IsDone());
        EXPECT_FALSE(op->Succeeded());
        // The error gives the header's name and leaves out its value; for the empty name the text
        // ends after the colon and space.
        EXPECT_EQ(op->Error(), "Invalid header: " + header.first);
    }
    EXPECT_EQ(client.InFlight(), 0u);
}

// The handler answers only once every request has reached the server, so a client that sent
// them one after another would see "alone" (after the bounded wait) instead of "together".
TEST(HttpClient, SeveralRequestsAreInFlightAtOnce) {
    constexpr int kRequests = 4;
    // The mutex, the condition and the count are declared before the server, whose handlers refer
    // to them, so they are destroyed after it.
    std::mutex mutex;
    std::condition_variable arrived;
    int count = 0;
    HttpTestServer server([&](httplib::Server& s) {
        s.Get("/gate", [&](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock lock(mutex);
            ++count;
            arrived.notify_all();
            // Waiting releases the mutex, which lets the other handlers in to add themselves. The
            // fourth arrival makes the count 4 and wakes the rest.
            const bool together = arrived.wait_for(lock, 5s, [&] { return count >= kRequests; });
            res.set_content(req.get_param_value("id") + (together ? " together" : " alone"),
                            "text/plain");
        });
    });
    HttpClient client;
    std::vector<std::shared_ptr<platform::HttpOperation>> ops;
    for (int i = 0; i < kRequests; ++i) {
        ops.push_back(client.Send(Get(server.Url("/gate?id=" + std::to_string(i)))));
    }
    // Requests count as in flight from Send on, before the first poll.
    EXPECT_EQ(client.InFlight(), static_cast<size_t>(kRequests));
    ASSERT_TRUE(client.WaitAll(kWaitLimit));
    for (int i = 0; i < kRequests; ++i) {
        EXPECT_TRUE(ops[i]->Succeeded()) << ops[i]->Error();
        // Each request carries its own id, so an answer handed to the wrong operation would show
        // here.
        EXPECT_EQ(ops[i]->ResponseText(), std::to_string(i) + " together");
    }
}

TEST(HttpClient, DestroyingTheClientAbortsWhatIsInFlight) {
    CaptureServer server(std::nullopt);
    auto client = std::make_unique<HttpClient>();
    std::vector<std::shared_ptr<platform::HttpOperation>> ops;
    for (int i = 0; i < 3; ++i) {
        ops.push_back(client->Send(Get(server.Url("/slow"))));
    }
    // A few polls let the transfers get under way, so the client is destroyed with work begun and
    // not just queued.
    for (int i = 0; i < 5; ++i) {
        client->Poll();
    }
    // The operations outlive the client here. Its destructor has to finish each one, or their
    // holders would wait for an end that never comes.
    client.reset();
    for (const auto& op : ops) {
        EXPECT_TRUE(op->IsDone());
        EXPECT_FALSE(op->Succeeded());
        EXPECT_EQ(op->Error(), "Request aborted");
        // Cancelling after the client is gone must do no harm, so an operation cannot count on its
        // client still being there.
        op->Cancel();
    }
}

TEST(HttpClient, ReleasingOrCancellingAnOperationStopsItsTransfer) {
    CaptureServer server(std::nullopt);
    HttpClient client;
    auto released = client.Send(Get(server.Url("/a")));
    auto cancelled = client.Send(Get(server.Url("/b")));
    client.Poll();
    // Drops the test's only pointer to the operation. The count falls to 1 with no poll in
    // between, so the transfer ends at the release itself.
    released.reset();
    EXPECT_EQ(client.InFlight(), 1u);
    cancelled->Cancel();
    EXPECT_EQ(client.InFlight(), 0u);
    // A cancelled operation is still held by the test and can be asked how it ended, unlike the
    // released one.
    EXPECT_TRUE(cancelled->IsDone());
    EXPECT_EQ(cancelled->Error(), "Request aborted");
    // Polling again checks that the client keeps no trace of the two removed transfers. WaitAll
    // then has nothing to wait for and reports success.
    client.Poll();
    EXPECT_TRUE(client.WaitAll(1s));
}

}  // namespace
