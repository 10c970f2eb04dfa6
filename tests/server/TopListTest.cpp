/*
 * Tests the score tables that /top returns: their order, the window around a player, the day and
 * week tables, the row limit and the refusals. Players are created through the real login and
 * update requests, and the fixture's clock decides when a score counts as posted. The answers are
 * then reduced to lists of names or ranks, which the tests compare as a whole.
 */
#include <vector>

#include "ServerFixture.h"

namespace score_server::testing_support {
namespace {

class TopListTest : public ServerFixture {
  protected:
    // The device id is derived from the name, so each name in a test gives a separate player. The
    // clock does not move in here; a test that needs different posting times calls advance()
    // between players.
    Player addPlayer(const std::string& name, int64_t score) {
        Player player = loginPlayer("device-" + name);
        setName(player, name);
        setScore(player, score);
        return player;
    }

    // Keeps the order of the reply, since that order is what the tests compare. A record without a
    // name gives an empty string, which shows up as a mismatch.
    static std::vector<std::string> names(const Reply& reply) {
        std::vector<std::string> out;
        for (const auto& record : reply.json["top"]) {
            out.push_back(record.value("name", ""));
        }
        return out;
    }

    static std::vector<int> ranks(const Reply& reply) {
        std::vector<int> out;
        for (const auto& record : reply.json["top"]) {
            out.push_back(record.value("rank", 0));
        }
        return out;
    }
};

using Names = std::vector<std::string>;
using Ranks = std::vector<int>;

TEST_F(TopListTest, OrderIsScoreThenFirstToReachItThenPlayerId) {
    addPlayer("A", 300);
    advance(1000);
    const Player b = addPlayer("B", 200);
    advance(1000);
    addPlayer("C", 200);
    // D and E reach 100 in the same millisecond: the older player id goes first.
    const Player d = loginPlayer("device-D");
    const Player e = loginPlayer("device-E");
    setName(d, "D");
    setName(e, "E");
    // E posts before D on purpose: if ties followed the order of arrival, E would come out ahead
    // and the test would fail.
    setScore(e, 100);
    setScore(d, 100);
    // Posting the same score again does not move B behind C.
    advance(1000);
    // B reached 200 at +1000 ms and C at +2000 ms. If this post renewed B's time it would become
    // +3000 ms, and B would drop below C.
    setScore(b, 200);

    const Reply all = top(e, "all", "normal", 10);
    ASSERT_EQ(all.status, 200) << all.body;
    EXPECT_EQ(names(all), (Names{"A", "B", "C", "D", "E"}));
    EXPECT_EQ(ranks(all), (Ranks{1, 2, 3, 4, 5}));
    EXPECT_EQ(all.json["currentUser"].value("rank", 0), 5);
    EXPECT_EQ(all.json["currentUser"].value("name", ""), "E");
    EXPECT_EQ(all.json["currentUser"].value("score", 0), 100);

    const Reply three = top(e, "all", "normal", 3);
    EXPECT_EQ(names(three), (Names{"A", "B", "C"}));
    // E is outside the three rows returned, yet currentUser still gives the rank in the full
    // table, not a place within the shortened list.
    EXPECT_EQ(three.json["currentUser"].value("rank", 0), 5);

    // A limit of 0 is valid: it gives an empty array, not a missing field, and still reports the
    // player's own rank.
    const Reply none = top(e, "all", "normal", 0);
    EXPECT_TRUE(none.json["top"].is_array());
    EXPECT_TRUE(none.json["top"].empty());
    EXPECT_EQ(none.json["currentUser"].value("rank", 0), 5);

    // The same question gives the same answer.
    EXPECT_EQ(top(e, "all", "normal", 10).body, all.body);
}

TEST_F(TopListTest, AroundCentresOnThePlayerInsideTheTable) {
    std::vector<Player> players;
    for (int i = 0; i < 10; ++i) {
        // Scores fall from 100 to 10 in steps of 10, so P1 has rank 1 and P10 rank 10, and the
        // player at rank r is players[r - 1].
        players.push_back(addPlayer("P" + std::to_string(i + 1), 100 - 10 * i));
    }
    struct Case {
        int rank;
        int limit;
        Ranks expected;
    };
    // The window starts limit / 2 rows above the player and is then pushed back inside the table.
    // Rank 5 with limit 4 starts at 5 - 2 = 3 and gives 3 to 6. Rank 10 with limit 3 would start
    // at 9 and run past the end, so it moves up to 8 to 10. A limit above the table size gives the
    // whole table.
    const Case cases[] = {
        {5, 3, {4, 5, 6}},
        {5, 4, {3, 4, 5, 6}},
        {5, 1, {5}},
        {1, 3, {1, 2, 3}},
        {10, 3, {8, 9, 10}},
        {9, 4, {7, 8, 9, 10}},
        {10, 20, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        const Reply reply = top(players[c.rank - 1], "all", "around", c.limit);
        ASSERT_EQ(reply.status, 200) << reply.body;
        EXPECT_EQ(ranks(reply), c.expected) << "rank " << c.rank << " limit " << c.limit;
        EXPECT_EQ(reply.json["currentUser"].value("rank", 0), c.rank);
        for (const auto& record : reply.json["top"]) {
            // Ties each rank to its player: a window with the right rank numbers but the wrong
            // rows would pass the check above and fail here.
            EXPECT_EQ(record.value("name", ""), "P" + std::to_string(record.value("rank", 0)));
        }
    }
}

TEST_F(TopListTest, TodayAndWeekHoldThePlayersWhoPostedInThem) {
    const Player a = addPlayer("A", 500);  // Monday
    const Player b = addPlayer("B", 300);
    // The clock goes from Monday 10:00 to Tuesday 10:00 UTC, which starts a new day within the
    // same week.
    advance(kDay);  // Tuesday
    const Player c = addPlayer("C", 100);

    EXPECT_EQ(names(top(a, "today", "normal", 10)), (Names{"C"}));
    EXPECT_EQ(names(top(a, "week", "normal", 10)), (Names{"A", "B", "C"}));
    EXPECT_EQ(names(top(a, "all", "normal", 10)), (Names{"A", "B", "C"}));

    // Not in today's table: rank 0, but the score is still the player's own.
    const Reply absent = top(a, "today", "around", 10);
    // The default of -1 tells a missing rank apart from a rank that is really 0.
    EXPECT_EQ(absent.json["currentUser"].value("rank", -1), 0);
    EXPECT_EQ(absent.json["currentUser"].value("score", 0), 500);
    EXPECT_EQ(names(absent), (Names{"C"}));

    // One day plus six makes seven, so both the day and the week have changed since the last post,
    // while the "all" table keeps its rows.
    advance(6 * kDay);  // the next Monday
    EXPECT_TRUE(top(a, "today", "normal", 10).json["top"].empty());
    EXPECT_TRUE(top(a, "week", "normal", 10).json["top"].empty());
    EXPECT_EQ(names(top(a, "all", "normal", 10)), (Names{"A", "B", "C"}));

    // Posting again, even without raising the score, enters the new day and week.
    setScore(b, 300);
    const Reply today = top(b, "today", "normal", 10);
    EXPECT_EQ(names(today), (Names{"B"}));
    EXPECT_EQ(today.json["currentUser"].value("rank", 0), 1);
    // The question comes from C, who has not posted this week, so the table depends on who posted
    // and not on who asks.
    EXPECT_EQ(names(top(c, "week", "normal", 10)), (Names{"B"}));
}

TEST_F(TopListTest, AroundForAPlayerOutsideTheTableGivesItsEnd) {
    // This player logs in but never posts a score, so there is no row to centre on.
    const Player outsider = loginPlayer("device-outsider");
    for (int i = 0; i < 6; ++i) {
        addPlayer("P" + std::to_string(i + 1), 60 - i);
    }
    const Reply reply = top(outsider, "all", "around", 3);
    // Six players hold ranks 1 to 6, so the last three rows are 4, 5 and 6.
    EXPECT_EQ(ranks(reply), (Ranks{4, 5, 6}));
    EXPECT_EQ(reply.json["currentUser"].value("rank", -1), 0);
}

TEST_F(TopListTest, RecordShapesAndPrivateDataOnlyInOwnRow) {
    const Player me = addPlayer("Me", 20);
    const Player other = addPlayer("Other", 30);
    // Both players store private data, so the loop below would catch a leak from the other
    // player's row as well as from the asker's own row in the list.
    ASSERT_EQ(update(other, R"({"privateData":"hidden"})").status, 200);
    ASSERT_EQ(update(me, R"({"privateData":"mine"})").status, 200);

    const Reply reply = top(me, "all", "normal", 10);
    const auto& own = reply.json["currentUser"];
    EXPECT_TRUE(own["id"].is_string());
    EXPECT_TRUE(own["score"].is_number());
    EXPECT_TRUE(own["rank"].is_number());
    EXPECT_TRUE(own["publicData"].is_string());
    EXPECT_EQ(own.value("privateData", ""), "mine");
    ASSERT_EQ(reply.json["top"].size(), 2u);
    for (const auto& record : reply.json["top"]) {
        EXPECT_FALSE(record.contains("privateData")) << record.dump();
        EXPECT_TRUE(record["id"].is_string());
    }
    // Other has 30 points against 20, so the first row is theirs.
    EXPECT_EQ(reply.json["top"][0].value("id", ""), other.id);
}

TEST_F(TopListTest, LimitIsCappedAtOneHundred) {
    const Player first = addPlayer("first", 1000);
    // With `first` this makes 102 players, so a table of 100 rows can only come from the cap and
    // not from a lack of players.
    for (int i = 0; i < 101; ++i) {
        setScore(loginPlayer("filler-" + std::to_string(i)), i);
    }
    EXPECT_EQ(top(first, "all", "normal", 500).json["top"].size(), 100u);
}

TEST_F(TopListTest, FormEncodedAppNameIsDecoded) {
    // The game encodes a space as "+" and '/' as "%2f".
    const Player player = loginPlayer("device-1", "tile trio/2");
    setScore(player, 5);
    // Uses get() directly because the query has to carry this exact encoding. The player logged in
    // under the plain name, so finding the one row shows that both spellings reach the same app.
    const Reply reply =
        get("/top?type=all&appName=tile+trio%2f2&mode=normal&limit=5", player.token);
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.json["top"].size(), 1u);
}

TEST_F(TopListTest, RefusesBadRequestsWithJsonError) {
    const Player player = addPlayer("A", 1);
    struct Case {
        const char* query;
        std::string token;
        int status;
    };
    // The first four rows each leave out one parameter: limit, type, appName, mode. The next six
    // have one bad value each. These ten carry a valid token, so the refusal comes from the query.
    // The last two reverse this, with a good query and a missing or unknown token.
    const Case cases[] = {
        {"type=all&appName=tiletrio&mode=normal", player.token, 400},
        {"appName=tiletrio&mode=normal&limit=5", player.token, 400},
        {"type=all&mode=normal&limit=5", player.token, 400},
        {"type=all&appName=tiletrio&limit=5", player.token, 400},
        {"type=month&appName=tiletrio&mode=normal&limit=5", player.token, 400},
        {"type=all&appName=tiletrio&mode=centre&limit=5", player.token, 400},
        {"type=all&appName=tiletrio&mode=normal&limit=five", player.token, 400},
        {"type=all&appName=tiletrio&mode=normal&limit=-1", player.token, 400},
        {"type=all&appName=tiletrio&mode=normal&limit=", player.token, 400},
        {"type=all&appName=elsewhere&mode=normal&limit=5", player.token, 400},
        {"type=all&appName=tiletrio&mode=normal&limit=5", "", 401},
        {"type=all&appName=tiletrio&mode=normal&limit=5", "not-a-token", 401},
    };
    for (const Case& c : cases) {
        const Reply reply = get(std::string("/top?") + c.query, c.token);
        EXPECT_EQ(reply.status, c.status) << c.query;
        // The default is true, so an error body that lacks "success" fails the check too.
        EXPECT_EQ(reply.json.value("success", true), false) << c.query;
    }
}

TEST_F(TopListTest, CountryLookupAnswersTheConfiguredCountry) {
    // The empty token makes get() send no Authorization header, so this request has to work
    // without a login.
    const Reply reply = get("/json", "");
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json.value("country", ""), "Testland");
    EXPECT_EQ(reply.json.value("countryCode", ""), "TL");
}

}  // namespace
}  // namespace score_server::testing_support
