/*
 * Checks the JSON text format and the storage dump without going through a storage object. The
 * decoder gets malformed and cut-off text and must answer with an error message. The encoder's
 * output is compared byte for byte with a document built by the JSON library from the same values,
 * which serves as the reference. The dump tests read binary fixtures and files written into a
 * folder of their own, and expect the same output whichever format a dictionary came from.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "saved_data/fixtures.h"
#include "saved_data/json_codec.h"
#include "saved_data/json_values.h"
#include "saved_data/nrbf_reader.h"
#include "saved_data/storage_dump.h"

namespace Packs {
namespace {

// An exception escaping the decoder would fail the test, so each bad input has to end in a false
// result with the reason in the error string.
TEST(JsonStorage, BadTextGivesAnErrorAndNeverThrows) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The numbers sit just past a limit: 2147483648 is one more than the highest int32, and
    // 18446744073709551615 is the highest unsigned 64-bit value, too large for a signed one.
    const Case cases[] = {
        {"", "not valid JSON"},
        {"{\"a\": ", "not valid JSON"},
        {"[1, 2]", "must be an object"},
        {"{\"a\": 1}", "\"kind\" and \"value\""},
        {"{\"a\": {\"kind\": \"int32\"}}", "\"kind\" and \"value\""},
        {"{\"a\": {\"kind\": \"int32\", \"value\": 2147483648}}", "32-bit"},
        {"{\"a\": {\"kind\": \"int32\", \"value\": 1.5}}", "32-bit"},
        {"{\"a\": {\"kind\": \"float\", \"value\": \"1\"}}", "not a number"},
        {"{\"a\": {\"kind\": \"bool\", \"value\": 1}}", "not a boolean"},
        {"{\"a\": {\"kind\": \"enum\", \"value\": 1}}", "\"type\""},
        {"{\"a\": {\"kind\": \"datetime\", \"value\": {\"ticks\": 1, \"kind\": \"Mars\"}}}",
         "Local, Utc or Unspecified"},
        {"{\"a\": {\"kind\": \"datetime\", \"value\": {\"ticks\": -1, \"kind\": \"Utc\"}}}",
         "out of range"},
        {"{\"a\": {\"kind\": \"duration\", \"value\": {\"ticks\": 18446744073709551615}}}",
         "ticks"},
        {"{\"a\": {\"kind\": \"list\", \"type\": \"T\", \"value\": [{\"kind\": \"int32\", "
         "\"value\": 1}]}}",
         "records or null"},
        {"{\"a\": {\"kind\": \"record\", \"type\": \"T\", \"value\": [1]}}", "object of fields"},
        {"{\"a\": {\"kind\": \"mystery\", \"value\": 1}}", "unknown kind"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(DecodeJsonStorage(c.text, error)) << c.text;
        // Only a part of the message is compared, so its wording can grow around these words.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
    // Opens 200 nested records and closes none, so the text is both deep and incomplete. Decoding
    // has to come back with an error.
    std::string deep;
    for (int i = 0; i < 200; ++i) {
        deep += "{\"kind\": \"record\", \"type\": \"T\", \"value\": {\"f\": ";
    }
    deep = "{\"a\": " + deep;
    std::string error;
    EXPECT_FALSE(DecodeJsonStorage(deep, error));
}

// The storage text as a document of tagged values dumps it: what the streaming encoder must
// write byte for byte.
std::string DocumentText(const DataDict& dict) {
    // The ordered document keeps keys in the order they were added, so its text can be compared
    // with an encoder that writes the entries in ForEach order.
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    dict.ForEach([&](const std::string& key, const StoredValue& value) {
        document[key] = ToJson(value, JsonStyle::Tagged);
    });
    // An indent of -1 gives compact text, false leaves non-ASCII characters unescaped, and the
    // replace handler puts U+FFFD for invalid UTF-8, where the default handler would throw. The
    // encoder has to match all three, after the same byte order mark.
    return std::string(kUtf8Bom) +
           document.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

TEST(JsonStorage, EncoderWritesWhatTheTaggedDocumentDumps) {
    auto sessions = MakeRecordList("Game.Session");
    sessions->items = {MakeRecord("Game.Session", std::pair{"n", StoredValue{1}}), nullptr,
                       MakeRecord("Game.Session")};
    struct Case {
        const char* what;
        StoredValue value;
    };
    // Grouped by what is hard to write alike: integer limits, floats at the ends of their range,
    // non-finite numbers, characters that need escapes, broken UTF-8, then records and lists with
    // null or repeated parts. Some literals are split because a letter such as b or d right after
    // \x80 or \xA9 would be read as another hex digit.
    const Case cases[] = {
        {"null", StoredValue{}},
        {"int32 zero", 0},
        {"int32 lowest", INT32_MIN},
        {"int32 highest", INT32_MAX},
        {"float tenth", 0.1f},
        {"float minus zero", -0.0f},
        {"float smallest subnormal", 1e-45f},
        {"float largest", FLT_MAX},
        {"float big integer", 16777216.0f},
        {"float tiny", 1.5e-7f},
        {"float NaN with payload", std::bit_cast<float>(0x7FC00123u)},
        {"float infinity", INFINITY},
        {"float minus infinity", -INFINITY},
        {"double third", 1.0 / 3.0},
        {"double minus zero", -0.0},
        {"double one", 1.0},
        {"double 1e21", 1e21},
        {"double 1e-7", 1e-7},
        {"double smallest subnormal", 5e-324},
        {"double largest", DBL_MAX},
        {"double NaN with payload", std::bit_cast<double>(0x7FF8000000000123ull)},
        {"double minus infinity", -INFINITY * 1.0},
        {"true", true},
        {"false", false},
        {"empty string", std::string()},
        {"quotes and backslashes", std::string(R"(say "hi" \ C:\path)")},
        {"control characters", std::string("\b\f\n\r\t\x01\x1f\x7f")},
        {"a NUL inside", std::string("a\0b", 3)},
        {"two-, three- and four-byte UTF-8", std::string("\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80")},
        {"a stray continuation byte", std::string("a\x80"
                                                  "b")},
        {"a lead byte at the end", std::string("ab\xC3")},
        {"a cut three-byte sequence", std::string("\xE2\x82x")},
        {"an overlong slash", std::string("\xC0\xAF")},
        {"a surrogate", std::string("\xED\xA0\x80")},
        {"beyond U+10FFFF", std::string("\xF4\x90\x80\x80")},
        {"a byte never in UTF-8", std::string("\xFF\xFE")},
        {"enumeration", EnumValue{"Game.Kind \"quoted\"", -3}},
        {"date-time local", DateTime{639333666000000000, DateTimeKind::Local}},
        {"date-time UTC", DateTime{0, DateTimeKind::Utc}},
        {"date-time unspecified", DateTime{DateTime::kMaxTicks, DateTimeKind::Unspecified}},
        {"negative duration", Duration{-1800000000}},
        {"record with nested values",
         MakeRecord("Game.Colour", std::pair{"r", StoredValue{0.1f}},
                    std::pair{"name", StoredValue{std::string("r\xC3\xA9"
                                                              "d")}},
                    std::pair{"inner", StoredValue{MakeRecord("Game.Inner")}},
                    std::pair{"list", StoredValue{sessions}})},
        {"record naming a field twice",
         MakeRecord("Game.Twice", std::pair{"a", StoredValue{1}}, std::pair{"b", StoredValue{2}},
                    std::pair{"a", StoredValue{3.5}})},
        {"empty record", MakeRecord("Game.Empty")},
        {"null record", RecordPtr{}},
        {"list with a null item", sessions},
        {"empty list", MakeRecordList("Game.Session")},
        {"null list", RecordListPtr{}},
    };
    DataDict all;
    // Each value is encoded alone, so a failure names its case, and then all together, which also
    // covers the separators between entries.
    for (const Case& c : cases) {
        DataDict one;
        one.SetData(c.what, c.value);
        EXPECT_EQ(EncodeJsonStorage(one), DocumentText(one)) << c.what;
        all.SetData(c.what, c.value);
    }
    // Keys take the same path as text values: the first needs escapes, the second holds a byte
    // that is not UTF-8.
    all.SetData("key \"with\" \xE2\x82\xAC and \n", 1);
    all.SetData("bad key \xFF", 2);
    // The output string starts with text in it, and the encoder has to replace that text, not
    // append to it.
    std::string reused = "text of a save before, longer than the next one may be";
    EncodeJsonStorage(all, reused);
    EXPECT_EQ(reused, DocumentText(all));
    EXPECT_EQ(EncodeJsonStorage(DataDict()), DocumentText(DataDict()));
}

// The loop stops one short of the full length, so each piece lacks at least the closing brace and
// must be refused, the empty text included.
TEST(JsonStorage, EveryTruncationOfAStorageFailsOrReadsWithoutThrowing) {
    const auto dict = ReadNrbf(testing::ReadFixture("sessions.bin"));
    ASSERT_TRUE(dict);
    const std::string text = EncodeJsonStorage(*dict);
    for (std::size_t length = 0; length < text.size(); ++length) {
        std::string error;
        EXPECT_FALSE(DecodeJsonStorage(std::string_view(text).substr(0, length), error));
    }
}

class StorageDump : public ::testing::Test {
  protected:
    // The stream is a temporary that closes before the path is returned, so the dump sees the
    // whole content.
    std::filesystem::path Write(const std::string& name, std::string_view content) {
        const auto path = dir_ / name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    void SetUp() override { std::filesystem::create_directories(dir_); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Named after the running test, which gtest has set before it builds the fixture, so tests do
    // not share files even when run at the same time.
    const std::filesystem::path dir_ =
        std::filesystem::path(TT_BINARY_DIR) / "storage_dump_test" /
        ::testing::UnitTest::GetInstance()->current_test_info()->name();
};

TEST_F(StorageDump, ABinaryFileDumpsItsKeysInFileOrderWithKindsAndShortestFloats) {
    std::string error;
    const auto text = DumpStorageFile(testing::FixturePath("enum_color.bin"), error);
    ASSERT_TRUE(text) << error;
    // Parsing and dumping again removes the layout of the text, so the comparison covers keys,
    // their order and values but not white space.
    const auto json = nlohmann::ordered_json::parse(*text);
    // The components are stored as floats: 0.1 must not appear as the longer decimal of the
    // widened double, and 1.0 keeps its fraction, unlike the enumeration's integer 1.
    EXPECT_EQ(json.dump(),
              "{\"CurrentTimeSpanType\":{\"kind\":\"enum\",\"type\":\"Packs.Leaderboard."
              "TimeSpanType\",\"value\":1},\"TileColor\":{\"kind\":\"record\",\"type\":\"Packs."
              "DataManager.BaseDataStorage.SerializedColor\",\"value\":{\"r\":0.1,\"g\":0.2,\"b\":"
              "0.3,\"a\":1.0}}}");
    const auto sessions = DumpStorageFile(testing::FixturePath("sessions.bin"), error);
    ASSERT_TRUE(sessions);
    // The item is copied out of the parsed document, which is a temporary and gone after this
    // statement. Fields inside a record appear without the kind and type tags of a top-level
    // entry.
    const auto first = nlohmann::ordered_json::parse(*sessions)["Sessions"]["value"][0];
    EXPECT_EQ(first.dump(),
              "{\"time\":{\"ticks\":639333666000000000,\"kind\":\"Local\"},\"length\":{\"ticks\":"
              "1800000000}}");
}

TEST_F(StorageDump, AJsonStorageDumpsLikeTheSameDictionaryInBinary) {
    const auto dict = ReadNrbf(testing::ReadFixture("scalars.bin"));
    ASSERT_TRUE(dict);
    // Takes the dictionary through the JSON text and back, so a value changed on the way shows up
    // as a difference between the two dumps.
    const auto path = Write("scalars.json", EncodeJsonStorage(*dict));
    std::string error;
    const auto fromJson = DumpStorageFile(path, error);
    const auto fromBinary = DumpStorageFile(testing::FixturePath("scalars.bin"), error);
    ASSERT_TRUE(fromJson && fromBinary);
    EXPECT_EQ(*fromJson, *fromBinary);
    // The dump of a file equals the dump of its dictionary, so nothing about the path or the
    // format is added.
    EXPECT_EQ(*fromJson, DumpJson(*dict));
}

TEST_F(StorageDump, BadFilesGiveOneLineAndNoDump) {
    const auto bin = testing::ReadFixture("scalars.bin");
    // Keeps the first 1500 bytes, so the fixture must be at least that long; the cut makes the
    // reader run out of data midway.
    const std::string truncated(reinterpret_cast<const char*>(bin.data()), 1500);
    struct Case {
        std::filesystem::path path;
        const char* error;
    };
    const Case cases[] = {
        {dir_ / "missing.bin", "cannot open"},
        {Write("truncated.bin", truncated), "damaged binary storage: unexpected end"},
        {Write("bad.json", "\xEF\xBB\xBF{\"a\": 1"), "damaged JSON storage"},
        {Write("text.txt", "hello"), "not a binary or JSON storage"},
        {Write("empty", ""), "not a binary or JSON storage"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(DumpStorageFile(c.path, error)) << c.path;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // The message begins with the path and stays on one line, so it can be printed as it is
        // and still tells which file failed.
        EXPECT_TRUE(error.starts_with(c.path.string())) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace Packs
