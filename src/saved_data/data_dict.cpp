/*
 * Stored values sit in numbered slots, and an index maps each key to its slot number. Lookups go
 * through the index while enumeration walks the slots, so a key's place in the order is its slot.
 * Insert and DeleteData must keep the slots, the index and the stack of freed slots in step. The
 * modification count and bucket size play no part in lookups.
 */
#include "saved_data/data_dict.h"

#include <fmt/format.h>
#include <array>

namespace Packs {

namespace {

// Bucket sizes of the .NET dictionary, so HashSize in a written file is what .NET would write.
constexpr std::array<std::int32_t, 72> kPrimes = {
    3,       7,       11,      17,      23,      29,      37,      47,      59,
    71,      89,      107,     131,     163,     197,     239,     293,     353,
    431,     521,     631,     761,     919,     1103,    1327,    1597,    1931,
    2333,    2801,    3371,    4049,    4861,    5839,    7013,    8419,    10103,
    12143,   14591,   17519,   21023,   25229,   30293,   36353,   43627,   52361,
    62851,   75431,   90523,   108631,  130363,  156437,  187751,  225307,  270371,
    324449,  389357,  467237,  560689,  672827,  807403,  968897,  1162687, 1395263,
    1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};
constexpr std::int32_t kMaxPrimeArrayLength = 0x7FEFFFFD;

// The divisor is 64 bits wide so that its square cannot overflow for candidates near INT32_MAX.
bool IsPrime(std::int32_t candidate) {
    if ((candidate & 1) == 0) {
        return candidate == 2;
    }
    for (std::int64_t divisor = 3; divisor * divisor <= candidate; divisor += 2) {
        if (candidate % divisor == 0) {
            return false;
        }
    }
    return true;
}

// Smallest table entry not below `min`: 0 gives 3, 8 gives 11. Past the table's end it tries odd
// numbers upwards, skipping those one above a multiple of 101, as .NET does.
std::int32_t GetPrime(std::int32_t min) {
    for (std::int32_t prime : kPrimes) {
        if (prime >= min) {
            return prime;
        }
    }
    for (std::int64_t i = min | 1; i < INT32_MAX; i += 2) {
        if (IsPrime(static_cast<std::int32_t>(i)) && (i - 1) % 101 != 0) {
            return static_cast<std::int32_t>(i);
        }
    }
    return min;
}

// Doubles, then rounds up to a prime: 3 goes through 6 to 7, and 7 through 14 to 17. Doubling in
// 64 bits lets the cap be tested before narrowing.
std::int32_t ExpandPrime(std::int64_t oldSize) {
    const std::int64_t newSize = 2 * oldSize;
    if (newSize > kMaxPrimeArrayLength) {
        return kMaxPrimeArrayLength;
    }
    return GetPrime(static_cast<std::int32_t>(newSize));
}

}  // namespace

namespace detail {

std::string WrongKindText(std::string_view stored, std::string_view wanted) {
    return fmt::format("is {}, read as {}", stored, wanted);
}

void ThrowCastError(std::string_view key, std::string_view stored, std::string_view wanted) {
    throw StoredValueCastError(
        fmt::format("Stored value \"{}\" {}", key, WrongKindText(stored, wanted)));
}

}  // namespace detail

// The pointer leads into the slot vector, so a later Insert may leave it dangling.
const StoredValue* DataDict::Find(std::string_view key) const {
    // Heterogeneous lookup needs C++20 transparent hashing; a temporary key is cheap enough here.
    const auto it = index_.find(std::string(key));
    return it == index_.end() ? nullptr : &slots_[it->second]->second;
}

StoredValue* DataDict::FindMutable(const std::string& key) {
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : &slots_[it->second]->second;
}

void DataDict::SetData(const std::string& key, StoredValue data) {
    if (StoredValue* stored = FindMutable(key)) {
        *stored = std::move(data);
        // The entry stays in its slot: replacing a value raises the count but keeps the key's
        // place.
        ++version_;
        return;
    }
    Insert(key, std::move(data));
}

// The key must be absent, so callers look it up first; emplace would keep an old index entry and
// leave the new slot unreachable by key.
void DataDict::Insert(const std::string& key, StoredValue data) {
    if (hashSize_ == 0) {
        hashSize_ = GetPrime(0);
    }
    std::size_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
        slots_[slot].emplace(key, std::move(data));
    } else {
        // Grows only when no freed slot is left and the slots fill the table: a fourth key at size
        // 3 moves it to 7.
        if (slots_.size() == static_cast<std::size_t>(hashSize_)) {
            hashSize_ = ExpandPrime(static_cast<std::int64_t>(slots_.size()));
        }
        slot = slots_.size();
        slots_.emplace_back(std::in_place, key, std::move(data));
    }
    index_.emplace(key, slot);
    ++version_;
}

void DataDict::DeleteData(const std::string& key) {
    const auto it = index_.find(key);
    if (it == index_.end()) {
        return;
    }
    // Emptied rather than erased, since erasing would shift later slots and falsify the numbers in
    // the index.
    slots_[it->second].reset();
    freeSlots_.push_back(it->second);
    index_.erase(it);
    ++version_;
}

std::vector<std::pair<std::string, StoredValue>> DataDict::Entries() const {
    std::vector<Entry> entries;
    entries.reserve(index_.size());
    ForEach([&](const std::string& key, const StoredValue& value) {
        entries.emplace_back(key, value);
    });
    return entries;
}

std::optional<DataDict> DataDict::Restore(std::int32_t version, std::int32_t hashSize,
                                          std::vector<std::pair<std::string, StoredValue>> pairs,
                                          std::string& error) {
    if (hashSize < 0) {
        error = fmt::format("negative dictionary size {}", hashSize);
        return std::nullopt;
    }
    DataDict dict;
    // A dictionary that never had a bucket table carries no pairs worth reading, as in .NET.
    if (hashSize > 0) {
        dict.hashSize_ = GetPrime(hashSize);
        for (auto& [key, value] : pairs) {
            if (dict.Contains(key)) {
                error = fmt::format("duplicate key \"{}\"", key);
                return std::nullopt;
            }
            dict.Insert(key, std::move(value));
        }
    }
    // Set last, because each Insert above has raised the count.
    dict.version_ = version;
    return dict;
}

// Equal counts let one position walk both lists. The modification count and bucket size are not
// compared.
bool SameContent(const DataDict& a, const DataDict& b) {
    if (a.Count() != b.Count()) {
        return false;
    }
    const auto ea = a.Entries();
    const auto eb = b.Entries();
    for (std::size_t i = 0; i < ea.size(); ++i) {
        if (ea[i].first != eb[i].first || !SameValue(ea[i].second, eb[i].second)) {
            return false;
        }
    }
    return true;
}

}  // namespace Packs
