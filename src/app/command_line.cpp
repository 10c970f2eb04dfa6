/*
 * Splits command-line arguments into flags and positional words, and parses number ranges and
 * sizes. Failure comes back as nullopt or false, and ranges and sizes write their outputs only
 * after every check has passed. All numbers go through ToInt.
 */
#include "app/command_line.h"

#include <charconv>

namespace app {

std::optional<Flags> Flags::Parse(const std::vector<std::string>& args,
                                  const std::set<std::string>& accepted,
                                  const std::set<std::string>& booleans, std::string& error) {
    Flags flags;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A single dash is not enough for a flag, so "-5" is kept as a positional word.
        if (a.rfind("--", 0) != 0) {
            flags.positional_.push_back(a);
            continue;
        }
        std::string name = a.substr(2), value;
        // Only the first '=' splits: "--a=b=c" gives the name "a" and the value "b=c".
        auto eq = name.find('=');
        bool inlineValue = eq != std::string::npos;
        if (inlineValue) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (!accepted.count(name) && !booleans.count(name)) {
            error = "unknown option --" + name;
            return std::nullopt;
        }
        if (booleans.count(name)) {
            flags.values_[name] = "1";
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                error = "option --" + name + " needs a value";
                return std::nullopt;
            }
            // Taken as it stands, even if it begins with "--"; the increment keeps the loop from
            // reading it again.
            value = args[++i];
        }
        // A repeated flag keeps its last value.
        flags.values_[name] = value;
    }
    return flags;
}

std::string Flags::Get(const std::string& name, const std::string& fallback) const {
    auto it = values_.find(name);
    return it == values_.end() ? fallback : it->second;
}

namespace {
// The whole text must be a number: "12x" fails because parsing stops before the end, and "+5"
// fails because from_chars takes no plus sign.
bool ToInt(const std::string& s, long long& out) {
    if (s.empty())
        return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

// An absent flag is a success that leaves `out` alone, so a caller can preset its default there.
bool Flags::GetInt(const std::string& name, long long& out, std::string& error) const {
    if (!Has(name))
        return true;
    if (!ToInt(Get(name), out)) {
        error = "option --" + name + " needs a whole number, not '" + Get(name) + "'";
        return false;
    }
    return true;
}

bool ParseRange(const std::string& text, int& first, int& last) {
    // The search starts at index 1 so that a leading minus belongs to the number: "-3" parses as
    // -3 and is then refused by the lower bound, while "5-9" gives 5 and 9.
    auto dash = text.find('-', 1);
    long long a = 0, b = 0;
    if (dash == std::string::npos) {
        if (!ToInt(text, a))
            return false;
        b = a;
    } else if (!ToInt(text.substr(0, dash), a) || !ToInt(text.substr(dash + 1), b)) {
        return false;
    }
    if (a < 1 || b < a || b > 1000000)
        return false;
    first = static_cast<int>(a);
    last = static_cast<int>(b);
    return true;
}

bool ParseSize(const std::string& text, int& width, int& height) {
    auto x = text.find('x');
    long long w = 0, h = 0;
    if (x == std::string::npos || !ToInt(text.substr(0, x), w) || !ToInt(text.substr(x + 1), h))
        return false;
    // These bounds also make the casts to int below lossless.
    if (w < 64 || h < 64 || w > 10000 || h > 10000)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace app
