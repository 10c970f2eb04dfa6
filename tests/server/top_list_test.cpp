/*
 * Checks the top list as a client gets it: order and ties, row limits, the window around a player,
 * the day and week tables, record shapes and refused queries, with the country lookup as a last
 * small case. Tests log players in, post names and scores, move the clock with Advance, then
 * compare names and ranks in the reply. The order of those steps is part of the data, since ties
 * fall first to the earlier time and then to the older player id.
 */
#include <vector>

#include "server_fixture.h"

namespace server::testing_support {
namespace {

class TopListTest : public ServerFixture {
  protected:
    // The device id is built from the name, so players in one test need different names. The score
    // is posted last, at the current time of the test clock.
    Player AddPlayer(const std::string& name, int64_t score) {
        Player player = LoginPlayer("device-" + name);
        SetName(player, name);
        SetScore(player, score);
        return player;
    }

    static std::vector<std::string> NamesOf(const Reply& reply) {
        std::vector<std::string> out;
        for (const auto& record : reply.json["top"]) {
            // A record without a name adds an empty string, so the comparison with the expected
            // list fails and shows where.
            out.push_back(record.value("name", ""));
        }
        return out;
    }

    static std::vector<int> RanksOf(const Reply& reply) {
        std::vector<int> out;
        for (const auto& record : reply.json["top"]) {
            // Ranks in the table start at 1, so 0 marks a record without one.
            out.push_back(record.value("rank", 0));
        }
        return out;
    }
};

using Names = std::vector<std::string>;
using Ranks = std::vector<int>;

TEST_F(TopListTest, OrderIsScoreThenFirstToReachItThenPlayerId) {
    AddPlayer("A", 300);
    Advance(1000);
    const Player b = AddPlayer("B", 200);
    Advance(1000);
    AddPlayer("C", 200);
    // D and E reach 100 in the same millisecond: the older player id goes first.
    const Player d = LoginPlayer("device-D");
    const Player e = LoginPlayer("device-E");
    SetName(d, "D");
    SetName(e, "E");
    // E posts before D although D logged in first. Order of arrival would give E, D; only the
    // player id gives D, E.
    SetScore(e, 100);
    SetScore(d, 100);
    // Posting the same score again does not move B behind C.
    Advance(1000);
    SetScore(b, 200);

    const Reply all = Top(e, "all", "normal", 10);
    ASSERT_EQ(all.status, 200) << all.body;
    EXPECT_EQ(NamesOf(all), (Names{"A", "B", "C", "D", "E"}));
    EXPECT_EQ(RanksOf(all), (Ranks{1, 2, 3, 4, 5}));
    EXPECT_EQ(all.json["currentUser"].value("rank", 0), 5);
    EXPECT_EQ(all.json["currentUser"].value("name", ""), "E");
    EXPECT_EQ(all.json["currentUser"].value("score", 0), 100);

    const Reply three = Top(e, "all", "normal", 3);
    EXPECT_EQ(NamesOf(three), (Names{"A", "B", "C"}));
    // The player's own rank is counted over the whole table, even when the limit leaves that row
    // out of the list.
    EXPECT_EQ(three.json["currentUser"].value("rank", 0), 5);

    const Reply none = Top(e, "all", "normal", 0);
    // A JSON null also counts as empty, so the type is checked first.
    EXPECT_TRUE(none.json["top"].is_array());
    EXPECT_TRUE(none.json["top"].empty());
    EXPECT_EQ(none.json["currentUser"].value("rank", 0), 5);

    // The same question gives the same answer.
    EXPECT_EQ(Top(e, "all", "normal", 10).body, all.body);
}

TEST_F(TopListTest, TiesOrderByReachedTimeThenByIdAsNumbers) {
    // The oldest player reaches 50 last, the youngest first; in between twelve players reach
    // it in one millisecond, posting in the reverse order of their ids, which run across 9
    // and 10.
    const Player late = LoginPlayer("device-late");
    std::vector<Player> same;
    for (int i = 0; i < 12; ++i) {
        // Compared as text, id 10 would sort before id 9 and break the expected S0 to S11.
        same.push_back(LoginPlayer("device-" + std::to_string(i)));
        SetName(same.back(), "S" + std::to_string(i));
    }
    const Player early = LoginPlayer("device-early");
    SetName(late, "late");
    SetName(early, "early");
    SetScore(early, 50);
    // One millisecond is enough to part the groups. The clock does not move inside the loop below,
    // so the twelve tie on time as well as on score.
    Advance(1);
    for (auto it = same.rbegin(); it != same.rend(); ++it) {
        SetScore(*it, 50);
    }
    Advance(1);
    SetScore(late, 50);

    Names expected{"early"};
    for (int i = 0; i < 12; ++i) {
        expected.push_back("S" + std::to_string(i));
    }
    expected.push_back("late");
    const Reply all = Top(late, "all", "normal", 20);
    EXPECT_EQ(NamesOf(all), expected);
    // One early player, twelve that tie, then late: 1 + 12 + 1 = 14.
    EXPECT_EQ(all.json["currentUser"].value("rank", 0), 14);
    // All the posts fall on one day, so the shorter tables must break ties exactly as the full one
    // does.
    for (const char* type : {"today", "week"}) {
        EXPECT_EQ(NamesOf(Top(late, type, "normal", 20)), expected) << type;
    }
    // Early has rank 1 and S0 rank 2, so S9 has rank 11. Three rows around it are ranks 10 to 12,
    // which are S8, S9 and S10.
    const Reply around = Top(same[9], "all", "around", 3);
    EXPECT_EQ(NamesOf(around), (Names{"S8", "S9", "S10"}));
    EXPECT_EQ(around.json["currentUser"].value("rank", 0), 11);
}

TEST_F(TopListTest, AroundCentresOnThePlayerInsideTheTable) {
    std::vector<Player> players;
    for (int i = 0; i < 10; ++i) {
        // Scores run 100, 90 and so on down to 10, so the number in each name is also the rank.
        players.push_back(AddPlayer("P" + std::to_string(i + 1), 100 - 10 * i));
    }
    struct Case {
        int rank;
        int limit;
        Ranks expected;
    };
    // The window starts limit / 2 rows above the player: rank 5 with limit 4 starts at 5 - 2 = 3,
    // so an even limit puts the extra row above. At an edge it shifts to stay full: rank 10 with
    // limit 3 would cover 9 to 11 and becomes 8 to 10. A limit beyond the table gives all ten
    // rows.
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
        const Reply reply = Top(players[c.rank - 1], "all", "around", c.limit);
        ASSERT_EQ(reply.status, 200) << reply.body;
        EXPECT_EQ(RanksOf(reply), c.expected) << "rank " << c.rank << " limit " << c.limit;
        EXPECT_EQ(reply.json["currentUser"].value("rank", 0), c.rank);
        for (const auto& record : reply.json["top"]) {
            // Ties the rank in a row to the player in it; right ranks on the wrong rows would pass
            // the check above.
            EXPECT_EQ(record.value("name", ""), "P" + std::to_string(record.value("rank", 0)));
        }
    }
}

TEST_F(TopListTest, TodayAndWeekHoldThePlayersWhoPostedInThem) {
    const Player a = AddPlayer("A", 500);  // Monday
    const Player b = AddPlayer("B", 300);
    Advance(kDay);  // Tuesday
    const Player c = AddPlayer("C", 100);

    EXPECT_EQ(NamesOf(Top(a, "today", "normal", 10)), (Names{"C"}));
    EXPECT_EQ(NamesOf(Top(a, "week", "normal", 10)), (Names{"A", "B", "C"}));
    EXPECT_EQ(NamesOf(Top(a, "all", "normal", 10)), (Names{"A", "B", "C"}));

    // Not in today's table: rank 0, but the score is still the player's own.
    const Reply absent = Top(a, "today", "around", 10);
    // The default of -1 keeps a missing rank from passing as the expected 0.
    EXPECT_EQ(absent.json["currentUser"].value("rank", -1), 0);
    EXPECT_EQ(absent.json["currentUser"].value("score", 0), 500);
    EXPECT_EQ(NamesOf(absent), (Names{"C"}));

    Advance(6 * kDay);  // the next Monday
    EXPECT_TRUE(Top(a, "today", "normal", 10).json["top"].empty());
    EXPECT_TRUE(Top(a, "week", "normal", 10).json["top"].empty());
    // Only the day and week tables start afresh; the full table keeps all three players.
    EXPECT_EQ(NamesOf(Top(a, "all", "normal", 10)), (Names{"A", "B", "C"}));

    // Posting again, even without raising the score, enters the new day and week.
    SetScore(b, 300);
    const Reply today = Top(b, "today", "normal", 10);
    EXPECT_EQ(NamesOf(today), (Names{"B"}));
    EXPECT_EQ(today.json["currentUser"].value("rank", 0), 1);
    // C asks but is not listed, because its only post belongs to the week before.
    EXPECT_EQ(NamesOf(Top(c, "week", "normal", 10)), (Names{"B"}));
}

TEST_F(TopListTest, AroundForAPlayerOutsideTheTableGivesItsEnd) {
    // Logged in but without a posted score, so this player has no row to centre on. Of six rows
    // with limit 3, the last three are expected.
    const Player outsider = LoginPlayer("device-outsider");
    for (int i = 0; i < 6; ++i) {
        AddPlayer("P" + std::to_string(i + 1), 60 - i);
    }
    const Reply reply = Top(outsider, "all", "around", 3);
    EXPECT_EQ(RanksOf(reply), (Ranks{4, 5, 6}));
    EXPECT_EQ(reply.json["currentUser"].value("rank", -1), 0);
}

TEST_F(TopListTest, RecordShapesAndPrivateDataOnlyInOwnRow) {
    const Player me = AddPlayer("Me", 20);
    // The higher score puts this player in the first row, which the last check relies on. Both
    // players store private data, so a leak from either row would show.
    const Player other = AddPlayer("Other", 30);
    ASSERT_EQ(Update(other, R"({"privateData":"hidden"})").status, 200);
    ASSERT_EQ(Update(me, R"({"privateData":"mine"})").status, 200);

    const Reply reply = Top(me, "all", "normal", 10);
    const auto& own = reply.json["currentUser"];
    EXPECT_TRUE(own["id"].is_string());
    EXPECT_TRUE(own["score"].is_number());
    EXPECT_TRUE(own["rank"].is_number());
    EXPECT_TRUE(own["publicData"].is_string());
    EXPECT_EQ(own.value("privateData", ""), "mine");
    ASSERT_EQ(reply.json["top"].size(), 2u);
    for (const auto& record : reply.json["top"]) {
        // This includes the asking player's own row in the list: private data belongs in
        // currentUser alone.
        EXPECT_FALSE(record.contains("privateData")) << record.dump();
        EXPECT_TRUE(record["id"].is_string());
    }
    EXPECT_EQ(reply.json["top"][0].value("id", ""), other.id);
}

TEST_F(TopListTest, LimitIsCappedAtTheConfiguredRows) {
    board_.topRows = 100;
    StartServer();
    const Player first = AddPlayer("first", 1000);
    // With the first player, 102 players post a score, two more than the cap, so a reply of 100
    // rows comes from the cap and not from a lack of players.
    for (int i = 0; i < 101; ++i) {
        SetScore(LoginPlayer("filler-" + std::to_string(i)), i);
    }
    EXPECT_EQ(Top(first, "all", "normal", 500).json["top"].size(), 100u);
}

TEST_F(TopListTest, FormEncodedAppNameIsDecoded) {
    // The game encodes a space as "+" and '/' as "%2f".
    const Player player = LoginPlayer("device-1", "tile trio/2");
    SetScore(player, 5);
    const Reply reply =
        Get("/top?type=all&appName=tile+trio%2f2&mode=normal&limit=5", player.token);
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.json["top"].size(), 1u);
}

TEST_F(TopListTest, RefusesBadRequestsWithJsonError) {
    const Player player = AddPlayer("A", 1);
    struct Case {
        const char* query;
        std::string token;
        int status;
    };
    // The first four leave out one parameter each, and the next six carry one bad value each. The
    // last query has a wrong type, app name and token together and expects 401, so the token is
    // judged before the query.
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
        {"type=month&appName=elsewhere&mode=normal&limit=5", "not-a-token", 401},
    };
    for (const Case& c : cases) {
        const Reply reply = Get(std::string("/top?") + c.query, c.token);
        EXPECT_EQ(reply.status, c.status) << c.query;
        // The default of true makes a reply without the member fail.
        EXPECT_EQ(reply.json.value("success", true), false) << c.query;
    }
}

TEST_F(TopListTest, CountryLookupAnswersTheConfiguredCountry) {
    // The token is empty, so the lookup has to work for a client that has not logged in.
    const Reply reply = Get("/json", "");
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json.value("country", ""), "Testland");
    EXPECT_EQ(reply.json.value("countryCode", ""), "TL");
}

}  // namespace
}  // namespace server::testing_support
