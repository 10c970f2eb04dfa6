#pragma once
// The command line of the server: the host and every module register the flags they read,
// each bound to a field of their own configuration, so a module's flags live with it.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

class Flags {
  public:
    enum class Result { Run, Help, Error };

    void Text(std::string name, std::string help, std::string* target, bool required = false);
    // Repeatable; naming it at least once replaces the default list.
    void TextList(std::string name, std::string help, std::vector<std::string>* target);
    template <class T>
    void Integer(std::string name, std::string help, T* target, int64_t min, int64_t max,
                 bool required = false) {
        AddInteger(std::move(name), std::move(help), static_cast<int64_t>(*target), min, max,
                   required, [target](int64_t value) { *target = static_cast<T>(value); });
    }
    // A whole number with an optional unit: s (the default), m, h or d. At least one second.
    void Duration(std::string name, std::string help, std::chrono::milliseconds* target);

    // Reads `--name value` pairs; `--help` or `-h` asks for the usage text.
    Result Parse(int argc, const char* const* argv, std::string& error);
    std::string Usage(std::string_view program) const;

    static std::optional<std::chrono::milliseconds> ParseDuration(std::string_view text);
    static std::string DurationText(std::chrono::milliseconds value);

  private:
    struct Flag {
        std::string name;
        std::string help;
        std::string defaultText;
        bool required = false;
        bool repeatable = false;
        // False with the reason in `error` when the value is not acceptable.
        std::function<bool(const std::string& value, std::string& error)> set;
        bool seen = false;
    };
    void AddInteger(std::string name, std::string help, int64_t current, int64_t min, int64_t max,
                    bool required, std::function<void(int64_t)> store);
    Flag* Find(std::string_view name);

    std::vector<Flag> flags_;
};

}  // namespace server
