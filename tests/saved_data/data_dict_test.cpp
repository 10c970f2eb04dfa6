/*
 * Pins down how DataDict stores typed values under string keys, and how its slot order, version
 * and bucket size follow a .NET dictionary. Typed reads go through GetData, which also stores the
 * default it hands back for a missing key, while Find and Entries show what is really held. Each
 * test builds its own dictionary, so no state passes between them.
 */
#include <gtest/gtest.h>

#include "saved_data/data_dict.h"

namespace Packs {

enum class TestSpan { Today, Week, All };
// An enumeration is stored as this name plus its number, so Week becomes the name with 1. The
// specialisation must stand in the template's own namespace, hence its place before the unnamed
// one.
template <>
struct StoredEnumName<TestSpan> {
    static constexpr std::string_view value = "Packs.Leaderboard.TimeSpanType";
};

namespace {

std::vector<std::string> Keys(const DataDict& dict) {
    std::vector<std::string> keys;
    for (const auto& entry : dict.Entries()) {
        keys.push_back(entry.first);
    }
    return keys;
}

TEST(DataDict, GetDataOfAMissingKeyStoresAndReturnsTheDefault) {
    DataDict dict;
    EXPECT_EQ(dict.GetData<std::int32_t>("LevelIndex", 5), 5);
    EXPECT_EQ(std::get<std::int32_t>(*dict.Find("LevelIndex")), 5);
    // The first read stored 5, so the key now exists and the new default of 9 is ignored.
    EXPECT_EQ(dict.GetData<std::int32_t>("LevelIndex", 9), 5);
    EXPECT_EQ(dict.GetData<std::string>("Name", "Ana"), "Ana");
    EXPECT_EQ(dict.GetData<TestSpan>("Span", TestSpan::Week), TestSpan::Week);
    EXPECT_EQ(std::get<EnumValue>(*dict.Find("Span")),
              (EnumValue{"Packs.Leaderboard.TimeSpanType", 1}));
}

TEST(DataDict, KeysAreComparedOrdinally) {
    DataDict dict;
    dict.SetData("Score", 1);
    dict.SetData("score", 2);
    dict.SetData("Score ", 3);
    EXPECT_EQ(dict.Count(), 3u);
    EXPECT_EQ(dict.GetData<std::int32_t>("score", 0), 2);
}

TEST(DataDict, ReadingAValueAsAnotherKindIsAProgrammingError) {
    DataDict dict;
    dict.SetData("Volume", 0.5f);
    dict.SetData("Name", std::string("x"));
    // There is no numeric conversion: a float is neither widened to double nor cut to an integer.
    EXPECT_THROW(dict.GetData<double>("Volume", 0.0), StoredValueCastError);
    EXPECT_THROW(dict.GetData<std::int32_t>("Volume", 0), StoredValueCastError);
    EXPECT_THROW(dict.GetData<RecordPtr>("Name", nullptr), StoredValueCastError);
    EXPECT_THROW(dict.GetData<bool>("Name", false), StoredValueCastError);
}

TEST(DataDict, EnumerationsAndIntegersUnboxAsEachOther) {
    DataDict dict;
    dict.SetData("Span", EnumValue{"Packs.Leaderboard.TimeSpanType", 2});
    dict.SetData("Plain", 1);
    EXPECT_EQ(dict.GetData<std::int32_t>("Span", 0), 2);
    EXPECT_EQ(dict.GetData<TestSpan>("Plain", TestSpan::Today), TestSpan::Week);
}

TEST(DataDict, AStoredNullReadsAsNullForReferenceKinds) {
    DataDict dict;
    dict.SetData("Nothing", StoredValue{});
    EXPECT_EQ(dict.GetData<RecordPtr>("Nothing", MakeRecord("X")), nullptr);
    EXPECT_EQ(dict.GetData<RecordListPtr>("Nothing", MakeRecordList("X")), nullptr);
    // The key exists, so the default "d" is not used and null turns into empty text. An integer
    // has no such form, so the read below throws.
    EXPECT_EQ(dict.GetData<std::string>("Nothing", "d"), "");
    EXPECT_THROW(dict.GetData<std::int32_t>("Nothing", 0), StoredValueCastError);
}

TEST(DataDict, AReferenceDefaultIsStoredItselfSoInPlaceChangesAreKept) {
    DataDict dict;
    auto sessions = MakeRecordList("SessionData");
    const auto read = dict.GetData<RecordListPtr>("Sessions", sessions);
    EXPECT_EQ(read, sessions);
    sessions->items.push_back(MakeRecord("SessionData"));
    // The dictionary and the caller share one list through the pointer, so the item added after
    // the read is seen here.
    EXPECT_EQ(dict.GetData<RecordListPtr>("Sessions", nullptr)->items.size(), 1u);
}

TEST(DataDict, DeleteRemovesAndAnAbsentKeyIsNoError) {
    DataDict dict;
    dict.SetData("a", 1);
    dict.DeleteData("missing");
    dict.DeleteData("a");
    EXPECT_FALSE(dict.Contains("a"));
    EXPECT_EQ(dict.Count(), 0u);
}

// The order .NET enumerates: a deleted key's slot goes to the next new key.
TEST(DataDict, ANewKeyTakesTheSlotOfTheLastDeletedOne) {
    DataDict dict;
    for (const char* key : {"a", "b", "c", "d"}) {
        dict.SetData(key, 0);
    }
    // Slots 0 to 3 hold a, b, c, d. Slot 1 is freed and then slot 2, and the latest freed is
    // reused first: e takes slot 2, f takes slot 1, and g finds none free and goes to the end.
    dict.DeleteData("b");
    dict.DeleteData("c");
    dict.SetData("e", 0);
    dict.SetData("f", 0);
    dict.SetData("g", 0);
    dict.SetData("a", 1);  // replacing keeps the slot
    EXPECT_EQ(Keys(dict), (std::vector<std::string>{"a", "f", "e", "d", "g"}));
}

TEST(DataDict, VersionAndBucketSizeFollowTheDotNetDictionary) {
    struct Case {
        int inserts;
        std::int32_t hashSize;
    };
    // A full table grows to a prime of at least twice its size: the fourth insert turns 3 into 7,
    // the eighth turns 7 into 17, and 18 inserts need 37. Before the first insert there are no
    // buckets.
    for (const Case c :
         {Case{0, 0}, {1, 3}, {3, 3}, {4, 7}, {7, 7}, {8, 17}, {9, 17}, {18, 37}, {1000, 1931}}) {
        DataDict dict;
        for (int i = 0; i < c.inserts; ++i) {
            dict.SetData("k" + std::to_string(i), i);
        }
        EXPECT_EQ(dict.HashSize(), c.hashSize) << c.inserts;
        EXPECT_EQ(dict.Version(), c.inserts);
    }
    DataDict dict;
    dict.SetData("a", 1);
    dict.SetData("a", 2);
    dict.DeleteData("a");
    dict.DeleteData("a");
    // The two sets and the first deletion count one change each; the second deletion finds nothing
    // and counts none. Emptying the dictionary does not shrink its buckets.
    EXPECT_EQ(dict.Version(), 3);
    EXPECT_EQ(dict.HashSize(), 3);
}

TEST(DataDict, RestoreRejectsDuplicateKeysAndNegativeSizes) {
    std::string error;
    EXPECT_FALSE(DataDict::Restore(2, 3, {{"a", 1}, {"a", 2}}, error));
    EXPECT_NE(error.find("duplicate key"), std::string::npos);
    EXPECT_FALSE(DataDict::Restore(0, -1, {}, error));
    // The given numbers are taken over as they are: inserting one key would have led to version 1
    // and size 3.
    const auto restored = DataDict::Restore(7, 17, {{"a", 1}}, error);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->Version(), 7);
    EXPECT_EQ(restored->HashSize(), 17);
}

}  // namespace
}  // namespace Packs
