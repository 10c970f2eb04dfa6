/*
 * Registers named options bound to the caller's variables and then fills those variables from the
 * command line. Each registering method wraps its target in a `set` function that checks and
 * stores a value, so Parse handles all types alike. Default texts are taken at registration, so
 * the targets must hold their defaults by then and must stay alive until parsing is over. Parse
 * stores values as it goes, so an error leaves the earlier ones in place.
 */
#include "server/core/flags.h"

#include <charconv>
#include <memory>

namespace server {

void Flags::Text(std::string name, std::string help, std::string* target, bool required) {
    Flag flag{std::move(name), std::move(help), *target, required, false, {}};
    flag.set = [target](const std::string& value, std::string&) {
        *target = value;
        return true;
    };
    flags_.push_back(std::move(flag));
}

void Flags::TextList(std::string name, std::string help, std::vector<std::string>* target) {
    std::string defaults;
    for (const std::string& item : *target) {
        defaults += (defaults.empty() ? "" : " ") + item;
    }
    Flag flag{std::move(name), std::move(help), defaults, false, true, {}};
    // Shared between copies of the function object, so the default list is cleared just once. With
    // defaults a and b, passing c and then d leaves c and d.
    auto replaced = std::make_shared<bool>(false);
    flag.set = [target, replaced](const std::string& value, std::string&) {
        if (!*replaced) {
            target->clear();
            *replaced = true;
        }
        target->push_back(value);
        return true;
    };
    flags_.push_back(std::move(flag));
}

void Flags::AddInteger(std::string name, std::string help, int64_t current, int64_t min,
                       int64_t max, bool required, std::function<void(int64_t)> store) {
    Flag flag{std::move(name), std::move(help), std::to_string(current), required, false, {}};
    flag.set = [min, max, store = std::move(store)](const std::string& value, std::string& error) {
        int64_t number = 0;
        const char* end = value.data() + value.size();
        auto [ptr, ec] = std::from_chars(value.data(), end, number);
        // The number has to fill the whole value: "12x" stops before the end and is refused, as
        // are a leading plus sign or space. Both bounds are inclusive, and the target keeps its
        // old value on failure.
        if (value.empty() || ec != std::errc() || ptr != end || number < min || number > max) {
            error =
                "wants a whole number from " + std::to_string(min) + " to " + std::to_string(max);
            return false;
        }
        store(number);
        return true;
    };
    flags_.push_back(std::move(flag));
}

void Flags::Duration(std::string name, std::string help, std::chrono::milliseconds* target) {
    Flag flag{std::move(name), std::move(help), DurationText(*target), false, false, {}};
    flag.set = [target](const std::string& value, std::string& error) {
        const auto parsed = ParseDuration(value);
        if (!parsed) {
            error = "wants a duration such as 20s, 5m, 12h or 30d";
            return false;
        }
        *target = *parsed;
        return true;
    };
    flags_.push_back(std::move(flag));
}

std::optional<std::chrono::milliseconds> Flags::ParseDuration(std::string_view text) {
    int64_t number = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, number);
    // A number too large for 64 bits sets `ec`. The smallest accepted number is 1, so zero and
    // negative durations fail here.
    if (text.empty() || ec != std::errc() || number < 1) {
        return std::nullopt;
    }
    // What follows the digits is the unit: "5m" gives 5 and "m", hence 300000 ms, while a bare
    // "90" means 90 seconds.
    const std::string_view unit(ptr, static_cast<size_t>(end - ptr));
    int64_t seconds = 0;
    if (unit.empty() || unit == "s") {
        seconds = 1;
    } else if (unit == "m") {
        seconds = 60;
    } else if (unit == "h") {
        seconds = 3600;
    } else if (unit == "d") {
        seconds = 86400;
    } else {
        return std::nullopt;
    }
    // Dividing the limit first tests the product below without overflowing it.
    if (number > INT64_MAX / 1000 / seconds) {
        return std::nullopt;
    }
    return std::chrono::milliseconds(number * seconds * 1000);
}

std::string Flags::DurationText(std::chrono::milliseconds value) {
    const int64_t seconds = value.count() / 1000;
    // A part of a second has no unit that ParseDuration reads, so this form is for display only.
    if (value.count() % 1000 != 0) {
        return std::to_string(value.count()) + " ms";
    }
    // Largest unit first, and only when it divides evenly: 7200 s becomes "2h", but 90 s stays
    // "90s" because "1m" would lose half a minute.
    for (const auto& [unit, size] : {std::pair{"d", 86400}, {"h", 3600}, {"m", 60}}) {
        if (seconds >= size && seconds % size == 0) {
            return std::to_string(seconds / size) + unit;
        }
    }
    return std::to_string(seconds) + "s";
}

// The pointer goes into `flags_`, so registering another flag may invalidate it. With a duplicate
// name the first registration wins.
Flags::Flag* Flags::Find(std::string_view name) {
    for (Flag& flag : flags_) {
        if (flag.name == name) {
            return &flag;
        }
    }
    return nullptr;
}

Flags::Result Flags::Parse(int argc, const char* const* argv, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--help" || option == "-h") {
            // Returns before the check for required flags, so help works without them.
            return Result::Help;
        }
        Flag* flag = option.substr(0, 2) == "--" ? Find(option.substr(2)) : nullptr;
        if (flag == nullptr) {
            error = "unknown option " + std::string(option);
            return Result::Error;
        }
        if (i + 1 >= argc) {
            error = "missing value for " + std::string(option);
            return Result::Error;
        }
        std::string problem;
        // The next argument is taken as the value even when it starts with dashes. After the
        // increment argv[i] is that value, which the message quotes, as in "--name wants a whole
        // number from 1 to 9, not x".
        if (!flag->set(argv[++i], problem)) {
            error = std::string(option) + " " + problem + ", not " + argv[i];
            return Result::Error;
        }
        flag->seen = true;
    }
    // Collects all missing flags before failing, so one run reports them together, as in "--a and
    // --b required".
    std::string missing;
    for (const Flag& flag : flags_) {
        if (flag.required && !flag.seen) {
            missing += (missing.empty() ? "--" : " and --") + flag.name;
        }
    }
    if (!missing.empty()) {
        error = missing + " required";
        return Result::Error;
    }
    return Result::Run;
}

std::string Flags::Usage(std::string_view program) const {
    std::string text = "usage: " + std::string(program);
    for (const Flag& flag : flags_) {
        // Required flags appear in the first line too, since the program will not run without
        // them; below they are listed without a default.
        if (flag.required) {
            text += " --" + flag.name + " VALUE";
        }
    }
    text += " [options]\n";
    for (const Flag& flag : flags_) {
        text += "  --" + flag.name + (flag.repeatable ? " VALUE (repeatable)" : " VALUE") +
                "\n      " + flag.help;
        if (!flag.required && !flag.defaultText.empty()) {
            text += " (default: " + flag.defaultText + ")";
        }
        text += "\n";
    }
    return text;
}

}  // namespace server
