/*
 * Builds dictionaries of saved values and checks that they survive being written and read back,
 * through the NRBF binary codec and through the JSON storage codec. EveryKind supplies the broad
 * sample, while ThroughNrbf and ThroughJson each encode, decode and hand back a new dictionary, so
 * a test can compare it with the source or chain both formats. SameContent judges the values. The
 * binary tests also look at the dictionary's internals: version, bucket count, reused slots and
 * records shared between keys.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

#include "saved_data/json_codec.h"
#include "saved_data/nrbf_reader.h"
#include "saved_data/nrbf_writer.h"

namespace Packs {
namespace {

constexpr const char* kColor = "Packs.DataManager.BaseDataStorage.SerializedColor";
constexpr const char* kSession = "Packs.DataManager.BaseDataStorage.SessionData";

RecordPtr Session(std::int64_t ticks, DateTimeKind kind, std::int64_t length) {
    return MakeRecord(kSession, std::pair{"time", StoredValue{DateTime{ticks, kind}}},
                      std::pair{"length", StoredValue{Duration{length}}});
}

// One of every kind, with the values that are easy to get wrong.
DataDict EveryKind() {
    DataDict dict;
    dict.SetData("IntMin", INT32_MIN);
    dict.SetData("IntMax", INT32_MAX);
    dict.SetData("Float", 0.1f);
    dict.SetData("FloatNegativeZero", -0.0f);
    // Bit pattern 1 is the smallest positive float, 2^-149. It turns into zero if a step flushes
    // denormals or writes too few digits.
    dict.SetData("FloatDenormal", std::bit_cast<float>(0x00000001u));
    // Its short decimal text lies so close to the midpoint of two floats that parsing it as a
    // double and then narrowing can give the neighbouring float. Floats must therefore be parsed
    // directly as floats.
    dict.SetData("FloatDoubleRounding", std::bit_cast<float>(0x15ae43fdu));
    dict.SetData("FloatMax", std::bit_cast<float>(0x7f7fffffu));
    dict.SetData("FloatInfinity", -INFINITY);
    // A negative quiet NaN with payload 0x123. NaN is unequal even to itself, so the comparison
    // can succeed only if it does not rely on == for floats.
    dict.SetData("FloatNaNPayload", std::bit_cast<float>(0xffc00123u));
    dict.SetData("Double", 1.0 / 3.0);
    dict.SetData("DoubleTiny", std::bit_cast<double>(std::uint64_t{1}));
    dict.SetData("DoubleNaN", std::bit_cast<double>(std::uint64_t{0x7ff8000000000042}));
    dict.SetData("True", true);
    dict.SetData("False", false);
    // Mixes a three-byte and a two-byte UTF-8 character with quotes and a newline, which JSON has
    // to escape.
    dict.SetData("Text", std::string("Ana \xE2\x9C\x93 \xC3\xBC \"quoted\"\n"));
    dict.SetData("Empty", std::string());
    dict.SetData("Null", StoredValue{});
    dict.SetData("Enum", EnumValue{"Packs.Leaderboard.TimeSpanType", 2});
    dict.SetData("When", DateTime{DateTime::kMaxTicks, DateTimeKind::Utc});
    dict.SetData("Length", Duration{-1});
    dict.SetData(
        "Color",
        MakeRecord(kColor, std::pair{"r", StoredValue{0.1f}}, std::pair{"g", StoredValue{0.2f}},
                   std::pair{"b", StoredValue{0.3f}}, std::pair{"a", StoredValue{1.0f}}));
    auto sessions = MakeRecordList(kSession);
    // A null between two records, a zero date, and the most negative duration, which has no
    // positive counterpart in 64 bits and so breaks code that negates before printing.
    sessions->items = {Session(639333666000000000, DateTimeKind::Local, 1800000000), nullptr,
                       Session(0, DateTimeKind::Unspecified, 0),
                       Session(5, DateTimeKind::Utc, INT64_MIN)};
    dict.SetData("Sessions", sessions);
    dict.SetData("SessionsEmpty", MakeRecordList(kSession));
    auto nulls = MakeRecordList(kSession);
    // Resizing fills the list with nulls and the next line sets the last item, leaving a run of
    // 299 nulls. That is more than a one-byte run length can hold, so the binary format's longer
    // null-run record is needed.
    nulls->items.resize(300);
    nulls->items[299] = Session(1, DateTimeKind::Local, 1);
    dict.SetData("MostlyNull", nulls);
    // Covers what a record can hold inside another one: a null member, a negative enum, a record
    // without members, an empty list and a plain int.
    dict.SetData("Nested",
                 MakeRecord("Packs.Test.Outer", std::pair{"name", StoredValue{std::string("n")}},
                            std::pair{"missing", StoredValue{}},
                            std::pair{"span", StoredValue{EnumValue{"Packs.Test.Kind", -7}}},
                            std::pair{"inner", StoredValue{MakeRecord("Packs.Test.Inner")}},
                            std::pair{"list", StoredValue{MakeRecordList("Packs.Test.Inner")}},
                            std::pair{"count", StoredValue{3}}));
    // Same type, different shape: the second cannot reuse the first one's member types.
    dict.SetData("NestedOtherShape",
                 MakeRecord("Packs.Test.Outer", std::pair{"name", StoredValue{}}));
    return dict;
}

// A failed read is reported with the reader's message and gives an empty dictionary, so the
// caller's comparison fails as well instead of dereferencing an empty optional.
DataDict ThroughNrbf(const DataDict& dict) {
    std::string error;
    auto read = ReadNrbf(WriteNrbf(dict), error);
    EXPECT_TRUE(read) << error;
    return read ? std::move(*read) : DataDict{};
}

DataDict ThroughJson(const DataDict& dict) {
    std::string error;
    auto read = DecodeJsonStorage(EncodeJsonStorage(dict), error);
    EXPECT_TRUE(read) << error;
    return read ? std::move(*read) : DataDict{};
}

TEST(RoundTrip, EveryKindComesBackExactlyThroughBothFormats) {
    const DataDict dict = EveryKind();
    EXPECT_TRUE(SameContent(ThroughNrbf(dict), dict));
    EXPECT_TRUE(SameContent(ThroughJson(dict), dict));
    // The last check feeds the binary reader's result to the JSON encoder, so values built by a
    // reader must encode as well as those built by hand.
    EXPECT_TRUE(SameContent(ThroughJson(ThroughNrbf(dict)), dict));
}

TEST(RoundTrip, BinaryKeepsVersionBucketSizeAndIsStable) {
    DataDict dict = EveryKind();
    dict.DeleteData("Float");
    dict.SetData("Later", 1);  // takes the deleted key's slot
    const DataDict read = ThroughNrbf(dict);
    EXPECT_TRUE(SameContent(read, dict));
    EXPECT_EQ(read.Version(), dict.Version());
    EXPECT_EQ(read.HashSize(), dict.HashSize());
    // Comparing bytes is stricter than comparing content: the entry order left by the delete and
    // the reuse must also survive the read.
    EXPECT_EQ(WriteNrbf(read), WriteNrbf(dict));
}

TEST(RoundTrip, ADictionaryThatLostAllItsKeysStaysEmpty) {
    DataDict dict;
    dict.SetData("a", 1);
    dict.DeleteData("a");
    const DataDict read = ThroughNrbf(dict);
    EXPECT_EQ(read.Count(), 0u);
    // One key is enough to give the dictionary 3 buckets, and deleting it keeps them. The binary
    // form must carry that count even with no entries left.
    EXPECT_EQ(read.HashSize(), 3);
    EXPECT_EQ(ThroughJson(dict).Count(), 0u);
}

TEST(RoundTrip, ARecordStoredTwiceIsStillOneRecordAfterABinaryRoundTrip) {
    DataDict dict;
    auto color = MakeRecord(kColor, std::pair{"r", StoredValue{1.0f}});
    dict.SetData("A", color);
    dict.SetData("B", color);
    const DataDict read = ThroughNrbf(dict);
    // Compares the two pointers, not the records behind them, so two equal copies would fail here.
    EXPECT_EQ(std::get<RecordPtr>(*read.Find("A")), std::get<RecordPtr>(*read.Find("B")));
}

TEST(RoundTrip, FloatsKeepTheirBitsThroughJson) {
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    DataDict dict;
    // Random bits reach denormals, infinities and NaNs as well as ordinary numbers. One draw gives
    // 32 bits, so a double is put together from two.
    for (int i = 0; i < 20000; ++i) {
        dict.SetData(std::to_string(i), std::bit_cast<float>(static_cast<std::uint32_t>(random())));
        dict.SetData("d" + std::to_string(i),
                     std::bit_cast<double>(static_cast<std::uint64_t>(random()) << 32 | random()));
    }
    EXPECT_TRUE(SameContent(ThroughJson(dict), dict));
}

TEST(RoundTrip, JsonStorageIsWrittenWithAByteOrderMarkAndReadWithOrWithoutOne) {
    DataDict dict;
    dict.SetData("a", 1);
    const std::string text = EncodeJsonStorage(dict);
    // Must hold before the mark is cut off below: the UTF-8 mark is three bytes, and without it
    // substr(3) would remove JSON text.
    ASSERT_TRUE(text.starts_with(kUtf8Bom));
    std::string error;
    EXPECT_TRUE(DecodeJsonStorage(text, error));
    const auto withoutBom = DecodeJsonStorage(std::string_view(text).substr(3), error);
    ASSERT_TRUE(withoutBom);
    EXPECT_TRUE(SameContent(*withoutBom, dict));
}

}  // namespace
}  // namespace Packs
