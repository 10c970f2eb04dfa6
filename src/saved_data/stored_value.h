#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Packs {

// Thrown when a stored value is read as a kind it is not: a programming error, like an invalid
// cast, never an expected failure.
class StoredValueCastError : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

// A value of a 32-bit enumeration type. The type name travels with the value so that a file
// read and written again keeps the enumeration type (e.g. "Packs.Leaderboard.TimeSpanType").
struct EnumValue {
    std::string type;
    std::int32_t value = 0;
    bool operator==(const EnumValue&) const = default;
};

enum class DateTimeKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

// A date-time as 100-nanosecond ticks since 0001-01-01 00:00 plus its kind. In the binary
// format both share one 64-bit word: the kind lives in the top two bits.
struct DateTime {
    std::int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;

    static constexpr std::int64_t kMaxTicks = 3155378975999999999;  // 9999-12-31 23:59:59.9999999

    // The word as the binary format stores it.
    std::uint64_t Raw() const;
    // Kind 3 (local, ambiguous daylight-saving hour) reads as Local. Ticks beyond kMaxTicks make
    // an invalid date-time; callers check Valid().
    static DateTime FromRaw(std::uint64_t raw);
    bool Valid() const { return ticks >= 0 && ticks <= kMaxTicks; }
    bool operator==(const DateTime&) const = default;
};

// A signed duration in 100-nanosecond ticks.
struct Duration {
    std::int64_t ticks = 0;
    bool operator==(const Duration&) const = default;
};

struct Record;
struct RecordList;
using RecordPtr = std::shared_ptr<Record>;
using RecordListPtr = std::shared_ptr<RecordList>;

// Records and lists are held by shared pointer because the game keeps them by reference: a
// list read from a storage and changed in place is what the next save writes. A null record
// or list pointer is a stored null of that kind. Values must not contain themselves.
using StoredValue = std::variant<std::monostate, std::int32_t, float, double, bool, std::string,
                                 EnumValue, DateTime, Duration, RecordPtr, RecordListPtr>;

// A serialisable record: its type's full name and its fields in declaration order.
struct Record {
    std::string type;
    std::vector<std::pair<std::string, StoredValue>> fields;

    // The field's value, or nullptr when the record has no field of that name.
    const StoredValue* Find(std::string_view name) const;
    StoredValue* Find(std::string_view name);
};

// A list of records: the element type's full name and the items; a null item is nullptr.
struct RecordList {
    std::string elementType;
    std::vector<RecordPtr> items;
};

template <class... Args>
RecordPtr MakeRecord(std::string type, Args&&... fields) {
    auto record = std::make_shared<Record>();
    record->type = std::move(type);
    (record->fields.emplace_back(std::forward<Args>(fields)), ...);
    return record;
}

inline RecordListPtr MakeRecordList(std::string elementType, std::vector<RecordPtr> items = {}) {
    return std::make_shared<RecordList>(RecordList{std::move(elementType), std::move(items)});
}

// The kind's name as the dump and the JSON storage write it: "null", "int32", "float", "double",
// "bool", "string", "enum", "datetime", "duration", "record", "list".
std::string_view KindName(const StoredValue& value);

// Deep, bit-exact equality: records and lists compare by content, floats by their bits.
bool SameValue(const StoredValue& a, const StoredValue& b);
bool SameRecord(const Record& a, const Record& b);

}  // namespace Packs
