/*
 * Keeps typed key/value preferences in a map in memory and mirrors it to a JSON file with one
 * section per type. Construction loads the file, reads are answered from the map alone, and a
 * change edits the map first and then has Save rewrite the whole file. The section a value sits in
 * records its type, so Load and Save must agree on the section names. Shared hands out one
 * instance for the process, built on first use and dropped by ResetShared.
 */
#include "platform/preference_store.h"

#include <limits>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/log.h"
#include "platform/data_folder.h"
#include "platform/file_io.h"

namespace platform {
namespace {

using nlohmann::json;

// These names are part of the file format: renaming one makes Load pass over the values already
// saved under the old name.
constexpr const char* kIntSection = "int";
constexpr const char* kFloatSection = "float";
constexpr const char* kStringSection = "string";

// A function-local static is built on the first call, so the slot exists whenever Shared or
// ResetShared is first reached.
std::unique_ptr<PreferenceStore>& SharedSlot() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) {
    Load();
}

PreferenceStore& PreferenceStore::Shared() {
    auto& slot = SharedSlot();
    if (!slot) {
        // Assigning through the reference fills the static slot itself, so later calls find this
        // store. References from earlier Shared calls dangle once ResetShared has run.
        slot = std::make_unique<PreferenceStore>(DataFolder() / "preferences.json");
    }
    return *slot;
}

void PreferenceStore::ResetShared() {
    SharedSlot().reset();
}

// Checks the overall shape of the file before taking any value, so a file judged damaged leaves
// the map empty, not half filled. Past that point a single bad value costs only its own key.
void PreferenceStore::Load() {
    values_.clear();
    for (const std::filesystem::path& temp : RemoveStaleTempFiles(file_)) {
        core::Log::Write(core::LogLevel::Warning,
                         fmt::format("Removed unfinished preferences {}", temp.string()));
    }
    std::error_code ec;
    // With the error code overload a failed check does not throw; it counts as no file and the
    // store stays empty.
    if (!std::filesystem::exists(file_, ec)) {
        return;
    }
    std::string problem;
    const std::optional<std::string> text = ReadFileBytes(file_, &problem);
    json root;
    if (text) {
        // The last argument turns parse exceptions off: malformed text gives a discarded value,
        // which is tested below.
        root = json::parse(*text, nullptr, false);
        // A section may be absent, but one that is present must be an object, because the loops
        // below walk its keys.
        auto sectionOk = [&](const char* name) {
            return !root.contains(name) || root[name].is_object();
        };
        // The order matters: the object test comes before the section checks, which index root by
        // name.
        if (root.is_discarded() || !root.is_object() || !sectionOk(kIntSection) ||
            !sectionOk(kFloatSection) || !sectionOk(kStringSection)) {
            problem = "not a preferences file";
        }
    }
    if (!problem.empty()) {
        // Kept for a look, like a damaged save; the next change starts a new file.
        const std::filesystem::path aside = SetAside(file_);
        core::Log::Write(core::LogLevel::Error,
                         fmt::format("Preferences file {} is damaged ({}); {}, starting empty",
                                     file_.string(), problem,
                                     aside.empty() ? std::string("could not move it aside")
                                                   : "kept as " + aside.string()));
        return;
    }

    auto skip = [&](const std::string& key, const char* section) {
        core::Log::Write(core::LogLevel::Warning,
                         fmt::format("Preferences file {}: ignoring {} value of \"{}\"",
                                     file_.string(), section, key));
    };
    if (root.contains(kIntSection)) {
        // The comparison is made in 64 bits before narrowing, so 2147483648, one above the 32-bit
        // maximum, is skipped with a warning and does not wrap to a negative number.
        for (const auto& [key, value] : root[kIntSection].items()) {
            if (value.is_number_integer() &&
                value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max()) {
                values_[key] = static_cast<std::int32_t>(value.get<std::int64_t>());
            } else {
                skip(key, kIntSection);
            }
        }
    }
    // Sections are read in the order int, float, string, so a key with a usable value in several
    // of them ends up with the last: "a" under both int and string loads as the string.
    if (root.contains(kFloatSection)) {
        for (const auto& [key, value] : root[kFloatSection].items()) {
            // Whole numbers are accepted too, so a hand-edited 2 loads as 2.0f.
            if (value.is_number()) {
                values_[key] = static_cast<float>(value.get<double>());
            } else {
                skip(key, kFloatSection);
            }
        }
    }
    if (root.contains(kStringSection)) {
        for (const auto& [key, value] : root[kStringSection].items()) {
            if (value.is_string()) {
                values_[key] = value.get<std::string>();
            } else {
                skip(key, kStringSection);
            }
        }
    }
}

// Gives null both for an absent key and for a value of another type, which is how the getters fall
// back to their default in either case. The pointer leads into the map and holds only until that
// entry is changed or erased. The map's std::less<> lets it search by string_view without building
// a string.
template <typename T>
const T* PreferenceStore::Find(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

// The default stands in only when no integer is stored; a stored 0 is returned as 0.
std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const auto* value = Find<std::int32_t>(key);
    return value != nullptr ? *value : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto* value = Find<float>(key);
    return value != nullptr ? *value : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto* value = Find<std::string>(key);
    return value != nullptr ? *value : std::string(defaultValue);
}

// Looks at the key alone, whatever its type: after SetString("a", "x"), HasKey("a") is true while
// GetInt("a", 5) still gives 5.
bool PreferenceStore::HasKey(std::string_view key) const {
    return values_.contains(key);
}

// Common path of the typed setters. The map is changed before the write and is not rolled back if
// that fails, so memory holds the new value and the next Save tries it again.
bool PreferenceStore::Set(std::string_view key, Value value) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        // Lookup works on the view, but a new entry needs a key string of its own.
        values_.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
    return Save();
}

bool PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
    return Set(key, value);
}

bool PreferenceStore::SetFloat(std::string_view key, float value) {
    return Set(key, value);
}

// The text is copied into a std::string, the variant's own type for text, so the caller's buffer
// need not outlive the call.
bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    return Set(key, std::string(value));
}

bool PreferenceStore::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    // Deleting an absent key succeeds without touching the file, so it does not retry an earlier
    // failed write either.
    if (it == values_.end()) {
        return true;
    }
    values_.erase(it);
    return Save();
}

// Writes even when the map was already empty, leaving a file with three empty sections.
bool PreferenceStore::DeleteAll() {
    values_.clear();
    return Save();
}

// Builds the document anew from the map, so anything Load skipped is gone from the file after the
// first successful save.
bool PreferenceStore::Save() {
    json root = {{kIntSection, json::object()},
                 {kFloatSection, json::object()},
                 {kStringSection, json::object()}};
    for (const auto& [key, value] : values_) {
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            root[kIntSection][key] = *i;
        } else if (const auto* f = std::get_if<float>(&value)) {
            // The float widens to the JSON library's double without loss, and Load narrows it back
            // to the same float.
            root[kFloatSection][key] = *f;
        } else {
            root[kStringSection][key] = std::get<std::string>(value);
        }
    }
    // Keys and values may hold any bytes; replacing invalid UTF-8 keeps dump() from throwing.
    const std::string text = root.dump(2, ' ', false, json::error_handler_t::replace);
    std::string error;
    if (!AtomicWriteFile(file_, text, &error)) {
        core::Log::Write(core::LogLevel::Error, fmt::format("Cannot save preferences: {}", error));
        return false;
    }
    return true;
}

}  // namespace platform
