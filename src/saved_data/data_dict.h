#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "saved_data/stored_value.h"

namespace Packs {

// The enumeration type's full name stored with its values. Specialise it for every enumeration
// kept in a storage:
//   template <> struct StoredEnumName<TimeSpanType> {
//       static constexpr std::string_view value = "Packs.Leaderboard.TimeSpanType";
//   };
template <class E>
struct StoredEnumName;

// String-keyed dictionary of stored values, keys compared ordinally.
//
// Enumeration order is the order of the .NET dictionary the binary file comes from: entries sit
// in slots in insertion order, and a deleted key's slot is reused by the next new key. Keeping
// that order (and the dictionary's modification count and bucket size) means a file read and
// written again keeps its key order and its header fields.
class DataDict {
  public:
    // The stored value as a T, or, when the key is absent, `defaultValue` stored under the key and
    // returned. A value of another kind throws StoredValueCastError. A stored null reads as a null
    // pointer for records and lists, and as an empty string for strings.
    template <class T>
    T GetData(const std::string& dataKey, T defaultValue);

    // Inserts or replaces.
    void SetData(const std::string& key, StoredValue data);
    // Removes the key; an absent key is not an error.
    void DeleteData(const std::string& key);

    const StoredValue* Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    std::size_t Count() const { return index_.size(); }

    // Entries in enumeration order.
    std::vector<std::pair<std::string, StoredValue>> Entries() const;
    template <class F>
    void ForEach(F&& visit) const {
        for (const auto& slot : slots_) {
            if (slot) {
                visit(slot->first, slot->second);
            }
        }
    }

    // The .NET dictionary's modification count and bucket-table size (0 before the first key).
    std::int32_t Version() const { return version_; }
    std::int32_t HashSize() const { return hashSize_; }

    // Rebuilds a dictionary as the .NET deserialiser does: a bucket table of `hashSize`, the pairs
    // added in order, then the modification count restored. Fails on a duplicate key or a
    // negative size.
    static std::optional<DataDict> Restore(std::int32_t version, std::int32_t hashSize,
                                           std::vector<std::pair<std::string, StoredValue>> pairs,
                                           std::string& error);

    // Same keys in the same order with the same values (bits for floats).
    friend bool SameContent(const DataDict& a, const DataDict& b);

  private:
    using Entry = std::pair<std::string, StoredValue>;

    StoredValue* FindMutable(const std::string& key);
    void Insert(const std::string& key, StoredValue data);

    std::vector<std::optional<Entry>> slots_;
    std::vector<std::size_t> freeSlots_;  // most recently freed last
    std::unordered_map<std::string, std::size_t> index_;
    std::int32_t version_ = 0;
    std::int32_t hashSize_ = 0;
};

namespace detail {

[[noreturn]] void ThrowCastError(std::string_view key, std::string_view stored,
                                 std::string_view wanted);

template <class T>
std::string_view WantedKind() {
    if constexpr (std::is_enum_v<T>) {
        return "enum";
    } else if constexpr (std::is_same_v<T, RecordPtr>) {
        return "record";
    } else if constexpr (std::is_same_v<T, RecordListPtr>) {
        return "list";
    } else {
        return KindName(StoredValue{T{}});
    }
}

// The stored value as a T, or nullopt when it is of another kind.
template <class T>
std::optional<T> TryReadAs(const StoredValue& stored) {
    if constexpr (std::is_same_v<T, StoredValue>) {
        return stored;
    } else if constexpr (std::is_enum_v<T> || std::is_same_v<T, std::int32_t>) {
        // Unboxing accepts any enumeration of the same width and the plain integer alike.
        if (const auto* e = std::get_if<EnumValue>(&stored)) {
            return static_cast<T>(e->value);
        }
        if (const auto* i = std::get_if<std::int32_t>(&stored)) {
            return static_cast<T>(*i);
        }
        return std::nullopt;
    } else {
        if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, RecordPtr> ||
                      std::is_same_v<T, RecordListPtr>) {
            if (std::holds_alternative<std::monostate>(stored)) {
                return T{};
            }
        }
        if (const auto* v = std::get_if<T>(&stored)) {
            return *v;
        }
        return std::nullopt;
    }
}

// "is float, read as int32": what is wrong with a read of the wrong kind.
std::string WrongKindText(std::string_view stored, std::string_view wanted);

template <class T>
T ReadAs(const std::string& key, const StoredValue& stored) {
    if (std::optional<T> value = TryReadAs<T>(stored)) {
        return *std::move(value);
    }
    ThrowCastError(key, KindName(stored), WantedKind<T>());
}

template <class T>
StoredValue ToStored(T value) {
    if constexpr (std::is_enum_v<T>) {
        return EnumValue{std::string(StoredEnumName<T>::value), static_cast<std::int32_t>(value)};
    } else {
        return StoredValue{std::move(value)};
    }
}

}  // namespace detail

template <class T>
T DataDict::GetData(const std::string& dataKey, T defaultValue) {
    if (const StoredValue* stored = Find(dataKey)) {
        return detail::ReadAs<T>(dataKey, *stored);
    }
    Insert(dataKey, detail::ToStored(defaultValue));
    return defaultValue;
}

}  // namespace Packs
