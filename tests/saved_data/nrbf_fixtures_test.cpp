/*
 * Compares the binary reader and writer with fixtures whose contents are described in
 * expected.json. Reading is checked entry by entry, in file order and with floating-point values
 * compared by their bits. Writing is checked by turning a fixture into a dictionary and back and
 * demanding identical bytes. The remaining tests compare the fixtures with a shared copy, when
 * there is one, and show that bytes after the message end have no effect.
 */
#include <gtest/gtest.h>

#include <bit>
#include <nlohmann/json.hpp>

#include "saved_data/fixtures.h"
#include "saved_data/nrbf_reader.h"
#include "saved_data/nrbf_writer.h"

namespace Packs {
namespace {

using testing::BinaryFixtureNames;
using testing::ReadFixture;

nlohmann::ordered_json Expected() {
    const auto bytes = ReadFixture("expected.json");
    // The ordered type matters because record fields are later matched by position against the
    // order in this file. A missing file gives empty input, on which parse throws and fails the
    // test.
    return nlohmann::ordered_json::parse(
        reinterpret_cast<const char*>(bytes.data()),
        reinterpret_cast<const char*>(bytes.data()) + bytes.size());
}

std::uint64_t HexBits(const nlohmann::ordered_json& text) {
    // Bit patterns are stored as hexadecimal text; "3f800000", for example, is the float 1.0.
    return std::stoull(text.get<std::string>(), nullptr, 16);
}

// One expected value (as the fixture table describes it) against the value read.
void ExpectValue(const nlohmann::ordered_json& expected, const StoredValue& actual,
                 const std::string& key) {
    SCOPED_TRACE(key);
    const std::string type = expected["type"];
    if (type == "int32") {
        // Here and below, std::get throws if the value read holds another alternative, so a wrong
        // kind fails the test without a separate check.
        EXPECT_EQ(std::get<std::int32_t>(actual), expected["value"].get<std::int32_t>());
    } else if (type == "float32") {
        // Comparing bits demands the exact value: it tells -0.0 from 0.0 and lets a NaN match
        // itself, which == on floats would not.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(std::get<float>(actual)), HexBits(expected["bits"]));
    } else if (type == "float64") {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(std::get<double>(actual)),
                  HexBits(expected["bits"]));
    } else if (type == "bool") {
        EXPECT_EQ(std::get<bool>(actual), expected["value"].get<bool>());
    } else if (type == "string") {
        EXPECT_EQ(std::get<std::string>(actual), expected["value"].get<std::string>());
        // The size counts UTF-8 bytes, not characters, so a string with one "é" has length 2.
        EXPECT_EQ(std::get<std::string>(actual).size(), expected["utf8_len"].get<std::size_t>());
    } else if (type == "null") {
        EXPECT_TRUE(std::holds_alternative<std::monostate>(actual));
    } else if (type == "enum") {
        const auto& e = std::get<EnumValue>(actual);
        EXPECT_EQ(e.type, expected["enum_type"].get<std::string>());
        EXPECT_EQ(e.value, expected["value"].get<std::int32_t>());
    } else if (type.starts_with("List<")) {
        const auto& list = std::get<RecordListPtr>(actual);
        ASSERT_TRUE(list);
        EXPECT_EQ("List<" + list->elementType + ">", type);
        // The sizes must agree before the loop indexes both sides. A failed ASSERT leaves this
        // function only, and the calling test goes on to its next entry.
        ASSERT_EQ(list->items.size(), expected["value"].size());
        for (std::size_t i = 0; i < list->items.size(); ++i) {
            const auto& item = expected["value"][i];
            const Record& record = *list->items[i];
            // The list's element type and the type of each record in it are held separately, so
            // they are checked against each other.
            EXPECT_EQ(record.type, list->elementType);
            ASSERT_EQ(record.fields.size(), 2u);
            EXPECT_EQ(record.fields[0].first, "time");
            EXPECT_EQ(record.fields[1].first, "length");
            const auto time = std::get<DateTime>(record.fields[0].second);
            EXPECT_EQ(time.ticks, item["time"]["ticks"].get<std::int64_t>());
            EXPECT_EQ(time.kind, DateTimeKind::Local);
            // The raw form is checked besides ticks and kind. It is cast to signed because the
            // expected number is read from the JSON as a signed 64-bit integer.
            EXPECT_EQ(static_cast<std::int64_t>(time.Raw()),
                      item["time"]["raw"].get<std::int64_t>());
            EXPECT_EQ(std::get<Duration>(record.fields[1].second).ticks,
                      item["length"]["ticks"].get<std::int64_t>());
        }
    } else {
        // A type name not matched above is taken as the class name of a record whose fields are
        // all floats, with "bits" mapping field names to patterns.
        const auto& record = std::get<RecordPtr>(actual);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->type, type);
        ASSERT_EQ(record->fields.size(), expected["bits"].size());
        std::size_t i = 0;
        // The index i moves along with the JSON items, so the field order is checked as well as
        // names and values.
        for (const auto& [name, bits] : expected["bits"].items()) {
            EXPECT_EQ(record->fields[i].first, name);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(std::get<float>(record->fields[i].second)),
                      HexBits(bits));
            ++i;
        }
    }
}

TEST(NrbfFixtures, EveryFixtureReadsToItsExpectedDictionary) {
    const auto expected = Expected();
    for (const auto& name : BinaryFixtureNames()) {
        SCOPED_TRACE(name);
        const auto& file = expected["files"][name];
        std::string error;
        const auto dict = ReadNrbf(ReadFixture(name), error);
        ASSERT_TRUE(dict) << error;
        EXPECT_EQ(dict->Count(), file["count"].get<std::size_t>());
        EXPECT_EQ(dict->Version(), file["dict_version"].get<std::int32_t>());
        EXPECT_EQ(dict->HashSize(), file["hash_size"].get<std::int32_t>());
        const auto entries = dict->Entries();
        // The loop below indexes key_order by position, so a differing count has to stop the test
        // here.
        ASSERT_EQ(entries.size(), file["key_order"].size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::string key = file["key_order"][i];
            EXPECT_EQ(entries[i].first, key);
            // Values are looked up by key, while their order comes from key_order.
            ExpectValue(file["dict"][key], entries[i].second, key);
        }
    }
}

TEST(NrbfFixtures, TheRepositoryCopiesMatchTheSharedFixtures) {
    const std::string shared = TT_SOURCE_DIR "/../shared/fixtures/nrbf/";
    // An absent file reads as empty, which serves as the test for whether the shared directory
    // exists. Without it there is nothing to compare, so the test is skipped rather than failed.
    if (testing::ReadBytes(shared + "expected.json").empty()) {
        GTEST_SKIP() << "no shared fixtures beside the repository";
    }
    for (const auto& name : BinaryFixtureNames()) {
        EXPECT_EQ(ReadFixture(name), testing::ReadBytes(shared + name)) << name;
    }
}

// What we write for a fixture's dictionary is what .NET wrote, byte for byte (for the file
// written over a longer one: up to its message end).
TEST(NrbfFixtures, WritingAFixturesDictionaryGivesTheSameBytes) {
    const auto expected = Expected();
    for (const auto& name : BinaryFixtureNames()) {
        SCOPED_TRACE(name);
        auto bytes = ReadFixture(name);
        const auto dict = ReadNrbf(bytes);
        ASSERT_TRUE(dict);
        const auto& file = expected["files"][name];
        // An entry with this field describes a file with bytes beyond its message. The writer does
        // not reproduce them, and comparing vectors also compares their lengths, so they are cut
        // off first.
        if (file.contains("message_length")) {
            bytes.resize(file["message_length"].get<std::size_t>());
        }
        EXPECT_EQ(WriteNrbf(*dict), bytes);
    }
}

TEST(NrbfFixtures, BytesAfterTheMessageEndAreIgnored) {
    auto bytes = ReadFixture("long_then_short.bin");
    // Guards the premise of the test: with the message ending at 1730, a size of 6598 leaves 4868
    // bytes after it. A fixture without that tail would make the loop below do nothing.
    ASSERT_EQ(bytes.size(), 6598u);
    const auto dict = ReadNrbf(bytes);
    ASSERT_TRUE(dict);
    ASSERT_EQ(dict->Count(), 1u);
    EXPECT_EQ(std::get<std::int32_t>(*dict->Find("a")), 1);

    // The stale tail is itself most of a valid message; garbage there changes nothing either.
    for (std::size_t i = 1730; i < bytes.size(); ++i) {
        bytes[i] = std::byte{0xFF};
    }
    EXPECT_TRUE(ReadNrbf(bytes));
}

}  // namespace
}  // namespace Packs
