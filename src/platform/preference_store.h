#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

// The device's small key/value store of integers, floats and strings, kept in one JSON file
// and written atomically on every change. A key holds one value of one type at a time: setting
// it with another type replaces the old value, and reading it as the wrong type gives the
// default. Flags are stored as the integers 1 and 0 by the callers.
class PreferenceStore {
  public:
    // Loads `file` at once. A missing file is an empty store; a damaged or unreadable one is
    // moved aside as "<file>.corrupt-<n>", logged as an error, and the store starts empty.
    explicit PreferenceStore(std::filesystem::path file);

    // The process-wide store in DataFolder(), opened on first use.
    static PreferenceStore& Shared();
    // Drops the process-wide store so the next Shared() reopens it (tests, a new data folder).
    static void ResetShared();

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;

    // Each change is kept in memory and written at once; false (and an error logged) when the
    // write failed, in which case the next successful write carries it.
    bool SetInt(std::string_view key, std::int32_t value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();
    bool Save();

    const std::filesystem::path& File() const { return file_; }

  private:
    using Value = std::variant<std::int32_t, float, std::string>;

    void Load();
    bool Set(std::string_view key, Value value);
    template <typename T>
    const T* Find(std::string_view key) const;

    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace platform
