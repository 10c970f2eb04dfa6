#pragma once
// Parsing of the command line's flags: `--name value` pairs checked against what each
// command accepts, so a mistyped flag is a clear message instead of a surprise.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace app {

class Flags {
  public:
    // Parses `args` (after the command words). Flags in `booleans` take no value.
    static std::optional<Flags> Parse(const std::vector<std::string>& args,
                                      const std::set<std::string>& accepted,
                                      const std::set<std::string>& booleans, std::string& error);

    bool Has(const std::string& name) const { return values_.count(name) > 0; }
    std::string Get(const std::string& name, const std::string& fallback = "") const;
    // An integer flag; false with `error` set when it is present but not an integer.
    bool GetInt(const std::string& name, long long& out, std::string& error) const;
    const std::vector<std::string>& positional() const { return positional_; }

  private:
    std::map<std::string, std::string> values_;
    std::vector<std::string> positional_;
};

// "A-B" or "A" as an inclusive range of 1-based level numbers.
bool ParseRange(const std::string& text, int& first, int& last);
// "WxH", both positive.
bool ParseSize(const std::string& text, int& width, int& height);

}  // namespace app
