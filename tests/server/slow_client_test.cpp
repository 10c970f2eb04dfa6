// Clients that trickle, hold connections open or crowd one address cannot keep the server
// from answering everyone else.
#include <chrono>
#include <vector>

#include "raw_socket.h"
#include "server_fixture.h"

namespace server::testing_support {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

class SlowClientTest : public ServerFixture {
  protected:
    // A GET of the country lookup from `source`, with a client that waits at most `wait`.
    int StatusFrom(const std::string& source, milliseconds wait = milliseconds(1000)) {
        // The client is bound to `source` as its own end of the connection, so the server sees
        // that address and counts the connection against it.
        httplib::Client cli("127.0.0.1", server_->Port());
        cli.set_interface(source);
        cli.set_connection_timeout(wait);
        cli.set_read_timeout(wait);
        auto result = cli.Get("/json");
        // No result, whether the connection was refused, dropped or timed out, comes back as 0,
        // which no HTTP status can be.
        return result ? result->status : 0;
    }
};

TEST_F(SlowClientTest, ARequestTricklingInIsCutAtTheDeadlineWhileOthersAreServed) {
    config_.http.requestDeadline = seconds(1);
    StartServer();
    const int fd = ConnectFrom("127.0.0.1", server_->Port());
    ASSERT_GE(fd, 0);
    // Each byte comes well within the library's idle time-out; only the total deadline
    // ends this.
    const std::string request =
        "POST /update HTTP/1.1\r\nHost: x\r\nContent-Length: 40\r\n\r\n{\"score\":1}";
    bool closed = false;
    for (size_t i = 0; i < request.size() && !closed; ++i) {
        // One byte goes out per wait of up to 100 ms. The 65 bytes would need about 6.5 s, far
        // beyond the one-second deadline, and the body stops at 11 of its declared 40 bytes, so
        // the request never completes.
        closed = !SendAll(fd, request.substr(i, 1)) || ClosedWithin(fd, milliseconds(100));
        if (i == 3) {
            EXPECT_EQ(StatusFrom("127.0.0.1"), 200);
        }
    }
    EXPECT_TRUE(closed || ClosedWithin(fd, seconds(2)));
    Close(fd);
    // A closed socket alone does not tell why it closed; the counter ties it to the deadline.
    EXPECT_GE(server_->Http()->DeadlineClosures(), 1u);
    EXPECT_EQ(StatusFrom("127.0.0.1"), 200);
}

TEST_F(SlowClientTest, AKeptAliveConnectionGetsAFreshDeadlineForEachRequest) {
    config_.http.requestDeadline = seconds(1);
    StartServer();
    const int fd = ConnectFrom("127.0.0.1", server_->Port());
    ASSERT_GE(fd, 0);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(SendAll(fd, "GET /json HTTP/1.1\r\nHost: x\r\n\r\n"));
        // Three rounds of up to 600 ms can take 1.8 s, so a deadline counted from the moment of
        // connecting could cut a later round.
        const std::string answer = ReadAll(fd, milliseconds(600));
        EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << i << ": " << answer;
    }
    Close(fd);
}

TEST_F(SlowClientTest, OneAddressHoldsOnlyItsShareOfConnections) {
    config_.http.connectionsPerAddress = 3;
    StartServer();
    std::vector<int> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(ConnectFrom("127.0.0.1", server_->Port()));
        ASSERT_GE(held.back(), 0);
        // An unfinished request line keeps the connection occupied without giving the server
        // anything to answer.
        ASSERT_TRUE(SendAll(held.back(), "GET /js"));
    }
    // The fourth from that address is closed at once; another address is not affected.
    EXPECT_EQ(StatusFrom("127.0.0.1"), 0);
    EXPECT_EQ(StatusFrom("127.0.0.2"), 200);
    Close(held.back());
    held.pop_back();
    bool served = false;
    // The server may notice the close a little later, so the first tries can still be turned away
    // with 0.
    for (int attempt = 0; attempt < 50 && !served; ++attempt) {
        served = StatusFrom("127.0.0.1") == 200;
    }
    EXPECT_TRUE(served);
    for (int fd : held) {
        Close(fd);
    }
}

TEST_F(SlowClientTest, AHugeDeclaredBodyIsRefusedBeforeItIsSent) {
    const int fd = ConnectFrom("127.0.0.1", server_->Port());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(
        SendAll(fd, "POST /update HTTP/1.1\r\nHost: x\r\nContent-Length: 2000000000\r\n\r\n"));
    // None of the declared body is sent, so the 413 has to come from the Content-Length alone.
    const std::string answer = ReadAll(fd, milliseconds(2000));
    EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer;
    EXPECT_NE(answer.find(R"({"success":false,"error":"body too large"})"), std::string::npos);
    Close(fd);
}

TEST_F(SlowClientTest, StopReturnsAtOnceWhileClientsHangMidRequest) {
    std::vector<int> held;
    for (int i = 0; i < 20; ++i) {
        held.push_back(ConnectFrom("127.0.0.1", server_->Port()));
        // One of 100 body bytes is sent, which leaves the server waiting for the rest when it is
        // told to stop.
        SendAll(held.back(), "POST /update HTTP/1.1\r\nContent-Length: 100\r\n\r\n{");
    }
    StopServer();
    for (int fd : held) {
        EXPECT_TRUE(ClosedWithin(fd, milliseconds(1000)));
        Close(fd);
    }
}

}  // namespace
}  // namespace server::testing_support
