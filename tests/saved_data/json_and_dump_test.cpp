/*
 * Checks the JSON form of a storage and the dump that turns a storage file into JSON text. The
 * decoder is fed malformed and cut-off text and has to answer with an error string. The dump tests
 * start from the binary fixtures or from small files written to a scratch directory, and compare
 * the text with known output or with the dump of the same dictionary in the other format.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "saved_data/fixtures.h"
#include "saved_data/json_codec.h"
#include "saved_data/nrbf_reader.h"
#include "saved_data/storage_dump.h"

namespace Packs {
namespace {

TEST(JsonStorage, BadTextGivesAnErrorAndNeverThrows) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The expected text is a fragment of the message, so wording around it may change. Several
    // values sit just past a limit: 2147483648 is one more than the largest int32, and
    // 18446744073709551615 fits an unsigned 64-bit integer but not a signed one.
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
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
    // Builds 200 records, each the field "f" of the one around it, and leaves them all unclosed.
    // The input ends inside the innermost object, so decoding has to fail, and without an
    // exception.
    std::string deep;
    for (int i = 0; i < 200; ++i) {
        deep += "{\"kind\": \"record\", \"type\": \"T\", \"value\": {\"f\": ";
    }
    deep = "{\"a\": " + deep;
    std::string error;
    EXPECT_FALSE(DecodeJsonStorage(deep, error));
}

TEST(JsonStorage, EveryTruncationOfAStorageFailsOrReadsWithoutThrowing) {
    const auto dict = ReadNrbf(testing::ReadFixture("sessions.bin"));
    ASSERT_TRUE(dict);
    const std::string text = EncodeJsonStorage(*dict);
    // The bound leaves out the full text, so each prefix lacks at least the last character and has
    // to be refused.
    for (std::size_t length = 0; length < text.size(); ++length) {
        std::string error;
        EXPECT_FALSE(DecodeJsonStorage(std::string_view(text).substr(0, length), error));
    }
}

class StorageDump : public ::testing::Test {
  protected:
    std::filesystem::path Write(const std::string& name, std::string_view content) {
        const auto path = dir_ / name;
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    void SetUp() override { std::filesystem::create_directories(dir_); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Each test gets a directory named after itself, so tests run in parallel do not delete each
    // other's files. GoogleTest sets the current test before it constructs the fixture, which is
    // why this initializer can ask for the name.
    const std::filesystem::path dir_ =
        std::filesystem::path(TT_BINARY_DIR) / "storage_dump_test" /
        ::testing::UnitTest::GetInstance()->current_test_info()->name();
};

TEST_F(StorageDump, ABinaryFileDumpsItsKeysInFileOrderWithKindsAndShortestFloats) {
    std::string error;
    const auto text = DumpStorageFile(testing::FixturePath("enum_color.bin"), error);
    ASSERT_TRUE(text) << error;
    // The ordered type keeps keys as they stand in the text, where the default json type would
    // sort them and hide a wrong order. Dumping again also drops whitespace, so the layout of the
    // dump does not matter here.
    const auto json = nlohmann::ordered_json::parse(*text);
    EXPECT_EQ(json.dump(),
              "{\"CurrentTimeSpanType\":{\"kind\":\"enum\",\"type\":\"Packs.Leaderboard."
              "TimeSpanType\",\"value\":1},\"TileColor\":{\"kind\":\"record\",\"type\":\"Packs."
              "DataManager.BaseDataStorage.SerializedColor\",\"value\":{\"r\":0.1,\"g\":0.2,\"b\":"
              "0.3,\"a\":1.0}}}");
    const auto sessions = DumpStorageFile(testing::FixturePath("sessions.bin"), error);
    ASSERT_TRUE(sessions);
    // List items appear as bare field objects, without the "kind" and "value" wrapper that
    // top-level entries have. A .NET tick is 100 ns, so the length of 1800000000 ticks is 180
    // seconds.
    const auto first = nlohmann::ordered_json::parse(*sessions)["Sessions"]["value"][0];
    EXPECT_EQ(first.dump(),
              "{\"time\":{\"ticks\":639333666000000000,\"kind\":\"Local\"},\"length\":{\"ticks\":"
              "1800000000}}");
}

TEST_F(StorageDump, AJsonStorageDumpsLikeTheSameDictionaryInBinary) {
    const auto dict = ReadNrbf(testing::ReadFixture("scalars.bin"));
    ASSERT_TRUE(dict);
    const auto path = Write("scalars.json", EncodeJsonStorage(*dict));
    std::string error;
    const auto fromJson = DumpStorageFile(path, error);
    const auto fromBinary = DumpStorageFile(testing::FixturePath("scalars.bin"), error);
    ASSERT_TRUE(fromJson && fromBinary);
    EXPECT_EQ(*fromJson, *fromBinary);
    // The file route must add nothing of its own: it gives the same text as dumping the dictionary
    // directly.
    EXPECT_EQ(*fromJson, DumpJson(*dict));
}

TEST_F(StorageDump, BadFilesGiveOneLineAndNoDump) {
    const auto bin = testing::ReadFixture("scalars.bin");
    // This constructor copies 1500 bytes from the pointer without knowing the vector's size, so
    // the fixture has to be at least that long, and longer for the cut to remove something.
    const std::string truncated(reinterpret_cast<const char*>(bin.data()), 1500);
    struct Case {
        std::filesystem::path path;
        const char* error;
    };
    // The files are written while this array is initialized, so they exist before the loop starts;
    // missing.bin is deliberately not created. The JSON case begins with a UTF-8 byte order mark
    // and must still be recognized as JSON, since the message expected is about damage and not
    // about an unknown format.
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
        EXPECT_TRUE(error.starts_with(c.path.string())) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace Packs
