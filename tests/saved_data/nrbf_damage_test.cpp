/*
 * Feeds the binary reader damaged and hostile input and checks that it reports an error instead of
 * crashing. Two tests derive their input from the fixtures, by cutting them at each length and by
 * flipping bits. The others assemble messages record by record with a small builder, whose valid
 * base message is extended with one specific defect per case. The expected fragment of the error
 * text shows that the reader stopped for that defect and not for some other reason.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "saved_data/fixtures.h"
#include "saved_data/nrbf_reader.h"
#include "saved_data/nrbf_writer.h"

namespace Packs {
namespace {

using testing::BinaryFixtureNames;
using testing::ReadFixture;

// One fixture carries leftover bytes after its message, which ends at byte 1730. For the others
// the message is the whole file.
std::size_t MessageLength(const std::string& name) {
    return name == "long_then_short.bin" ? 1730 : ReadFixture(name).size();
}

// Every cut before the message end is an error with a message; every cut after it still reads.
TEST(NrbfDamage, EveryTruncationOfEveryFixtureFailsCleanly) {
    for (const auto& name : BinaryFixtureNames()) {
        const auto bytes = ReadFixture(name);
        const std::size_t messageLength = MessageLength(name);
        // The full length is included, so the uncut file is checked too. For long_then_short.bin a
        // cut at 1729 must fail and one at 1730 must read.
        for (std::size_t length = 0; length <= bytes.size(); ++length) {
            std::string error;
            const auto dict = ReadNrbf(std::span(bytes).first(length), error);
            if (length < messageLength) {
                ASSERT_FALSE(dict) << name << " cut at " << length;
                ASSERT_FALSE(error.empty());
                ASSERT_EQ(error.find('\n'), std::string::npos);
            } else {
                ASSERT_TRUE(dict) << name << " cut at " << length << ": " << error;
            }
        }
    }
}

// Damaged bytes may still make a readable graph, but never a crash, a hang or a silent success
// without an error text.
TEST(NrbfDamage, FlippedBytesNeverCrashTheReader) {
    for (const auto& name : BinaryFixtureNames()) {
        auto bytes = ReadFixture(name);
        // The reader ignores what follows the message end, so flips there would test nothing.
        bytes.resize(MessageLength(name));
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // The masks flip the lowest bit, the highest bit, all bits, and all but the highest. A
            // byte 0x05 becomes 0x04, 0x85, 0xFA and 0x7A in turn.
            for (const std::uint8_t mask : {0x01, 0x80, 0xFF, 0x7F}) {
                bytes[i] ^= std::byte{mask};
                std::string error;
                if (!ReadNrbf(bytes, error)) {
                    ASSERT_FALSE(error.empty()) << name << " byte " << i;
                }
                // Applying the same mask again restores the byte, so a single byte is damaged at a
                // time.
                bytes[i] ^= std::byte{mask};
            }
        }
    }
}

// Hand-built messages for the hostile shapes a flipped byte rarely finds.
class Message {
  public:
    // Starts the message with its header, which names object 1 as the root, and then declares
    // library 2, the id that Class() refers to.
    Message() {
        Byte(0);
        I32(1), I32(-1), I32(1), I32(0);
        Byte(12), I32(2), Str("Lib");
    }
    Message& Byte(std::uint8_t value) {
        bytes.push_back(std::byte{value});
        return *this;
    }
    Message& I32(std::int32_t value) {
        for (int i = 0; i < 4; ++i) {
            // Writes the low byte first. The cast to unsigned makes the shift work on the bit
            // pattern, so -1 becomes four 0xFF bytes.
            Byte(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
        }
        return *this;
    }
    Message& Str(std::string_view text) {
        // A length takes one byte only while it is below 128, because the top bit means that
        // another length byte follows. Longer strings have to be encoded by hand, as the 64 KiB
        // case does.
        Byte(static_cast<std::uint8_t>(text.size()));
        for (char c : text) {
            Byte(static_cast<std::uint8_t>(c));
        }
        return *this;
    }
    // Class record `id` of type `name` with object-typed members; their values follow.
    Message& Class(std::int32_t id, std::string_view name, std::vector<std::string_view> members) {
        Byte(5), I32(id), Str(name), I32(static_cast<std::int32_t>(members.size()));
        for (auto member : members) {
            Str(member);
        }
        // The format wants all member names first and then all type codes, hence the second loop.
        // Code 2 means object, so each value must be written as a record of its own.
        for (std::size_t i = 0; i < members.size(); ++i) {
            Byte(2);
        }
        return I32(2);
    }
    Message& Ref(std::int32_t id) { return Byte(9).I32(id); }
    // The first 8 is the record type for a typed primitive and the second is the type code for
    // Int32.
    Message& Int(std::int32_t value) { return Byte(8).Byte(8).I32(value); }
    // Root 1 -> dictionary 3 with one pair "k" whose value is what the caller writes next.
    Message& DictWithOneValue() {
        Class(1, "Root", {"_dict"}).Ref(3);
        Class(3, "Dict", {"Version", "Comparer", "HashSize", "KeyValuePairs"});
        Int(1).Byte(10).Int(3).Ref(4);
        Byte(16).I32(4).I32(1);  // ArraySingleObject of one pair
        // The key is written inline as string object 6, which leaves the pair waiting for its
        // value. Ids 1 to 6 are taken by now, so the cases number their own objects from 7.
        Class(5, "Pair", {"key", "value"}).Byte(6).I32(6).Str("k");
        return *this;
    }
    Message& End() { return Byte(11); }
    std::vector<std::byte> bytes;
};

std::string ErrorOf(const std::vector<std::byte>& bytes) {
    std::string error;
    EXPECT_FALSE(ReadNrbf(bytes, error));
    return error;
}

// Shows that the base message is valid, so the failures below come from what each case adds.
TEST(NrbfDamage, TheHandBuiltMessageReads) {
    auto dict = ReadNrbf(Message().DictWithOneValue().Int(42).End().bytes);
    ASSERT_TRUE(dict);
    EXPECT_EQ(std::get<std::int32_t>(*dict->Find("k")), 42);
}

TEST(NrbfDamage, HostileGraphsGiveErrors) {
    struct Case {
        const char* name;
        Message message;
        const char* error;
    };
    std::vector<Case> cases;
    cases.push_back({"record containing itself",
                     Message().DictWithOneValue().Ref(7).Class(7, "Loop", {"self"}).Ref(7).End(),
                     "contains itself"});
    cases.push_back(
        {"dangling reference", Message().DictWithOneValue().Ref(99).End(), "missing object 99"});
    cases.push_back(
        {"duplicate object id",
         Message().DictWithOneValue().Ref(7).Byte(6).I32(7).Str("a").Byte(6).I32(7).Str("b").End(),
         "duplicate object id"});
    // The length bytes 0xFF 0x7F decode to 127 + 127 * 128 = 16383, while a single byte is left in
    // the message.
    cases.push_back({"string longer than the input",
                     Message().DictWithOneValue().Byte(6).I32(7).Byte(0xFF).Byte(0x7F).End(),
                     "unexpected end"});
    cases.push_back({"member count beyond the input",
                     Message().DictWithOneValue().Byte(5).I32(7).Str("X").I32(INT32_MAX).End(),
                     "unexpected end"});
    cases.push_back({"negative array length",
                     Message().DictWithOneValue().Byte(16).I32(7).I32(-1).End(), "negative"});
    // The array has two slots, but the null run claims three.
    cases.push_back(
        {"null run past the array end",
         Message().DictWithOneValue().Ref(7).Byte(16).I32(7).I32(2).Byte(13).Byte(3).End(),
         "past the end"});
    cases.push_back({"array as a value",
                     Message().DictWithOneValue().Ref(7).Byte(16).I32(7).I32(0).End(),
                     "is an array"});
    cases.push_back({"unknown library",
                     Message().DictWithOneValue().Byte(3).I32(7).Str("X").I32(0).I32(77).End(),
                     "unknown library"});
    cases.push_back({"unknown metadata", Message().DictWithOneValue().Byte(1).I32(7).I32(55).End(),
                     "unknown class metadata"});
    cases.push_back({"no message end", Message().DictWithOneValue().Int(1), "unexpected end"});
    cases.push_back({"bad record type", Message().DictWithOneValue().Byte(42).End(),
                     "unexpected record type 42"});
    cases.push_back({"unsupported primitive",
                     Message().DictWithOneValue().Byte(8).Byte(9).I32(0).I32(0).End(),
                     "unsupported primitive"});
    {
        // A deep chain of inline records would exhaust the stack without the limit.
        Message deep = Message().DictWithOneValue();
        // Each record's only member is the next record written inline, so none is finished until
        // the null after the loop.
        for (int i = 0; i < 100000; ++i) {
            deep.Class(100 + i, "Deep", {"next"});
        }
        cases.push_back({"inline records nested too deeply", deep.Byte(10).End(), "too deeply"});
    }
    {
        // Two billion empty list items cost a few bytes of input.
        Message list = Message().DictWithOneValue().Ref(7);
        list.Byte(5).I32(7).Str("System.Collections.Generic.List`1[[X, Lib]]").I32(3);
        // Unlike Class(), this gives the two counters type code 0, primitive, followed by code 8
        // for Int32. Their values then stand as plain integers without a record type byte.
        list.Str("_items").Str("_size").Str("_version").Byte(2).Byte(0).Byte(0).Byte(8).Byte(8);
        list.I32(2).Ref(8).I32(INT32_MAX).I32(0);
        // Fourteen bytes before the end marker declare an array of 2147483647 slots and fill it
        // with a single null run.
        list.Byte(16).I32(8).I32(INT32_MAX).Byte(14).I32(INT32_MAX).End();
        cases.push_back({"huge list of empty items", list, "too many empty items"});
    }
    {
        // A long string referenced from many places.
        Message strings = Message().DictWithOneValue().Ref(7);
        strings.Class(7, "Many", std::vector<std::string_view>(20000, "s"));
        // The length bytes decode to 4 * 128 * 128 = 65536.
        strings.Byte(6).I32(8).Byte(0x80).Byte(0x80).Byte(0x04);  // 64 KiB
        strings.bytes.resize(strings.bytes.size() + 65536, std::byte{'x'});
        // The first member holds the string itself, so the loop starts at 1 and adds 19999
        // references. Copying the text for each member would take about 1.3 GB.
        for (int i = 1; i < 20000; ++i) {
            strings.Ref(8);
        }
        cases.push_back({"one string referenced too often", strings.End(), "too often"});
    }
    for (const auto& c : cases) {
        EXPECT_NE(ErrorOf(c.message.bytes).find(c.error), std::string::npos)
            << c.name << ": " << ErrorOf(c.message.bytes);
    }
}

TEST(NrbfDamage, ARecordGraphWithACycleIsWrittenButNotReadBack) {
    DataDict dict;
    auto loop = MakeRecord("Loop");
    loop->fields.emplace_back("self", loop);
    dict.SetData("k", loop);
    // The bytes must be taken while the record still refers to itself. The writer has to end the
    // loop with a reference to the record, not by descending into it again.
    const auto bytes = WriteNrbf(dict);
    loop->fields.clear();  // break the cycle so the test does not leak it
    EXPECT_NE(ErrorOf(bytes).find("contains itself"), std::string::npos);
}

TEST(NrbfDamage, ForeignInputIsNotAStorage) {
    const std::string text = "{\"a\": 1}";
    // The two pointers select the vector's range constructor, giving the text as bytes. It starts
    // with '{' where a message has the zero byte of its header record.
    EXPECT_NE(ErrorOf({reinterpret_cast<const std::byte*>(text.data()),
                       reinterpret_cast<const std::byte*>(text.data()) + text.size()})
                  .find("no serialization header"),
              std::string::npos);
    EXPECT_FALSE(ErrorOf({}).empty());
}

}  // namespace
}  // namespace Packs
