#pragma once
// What the platform's locale data (ICU) knows about languages and numbers, so the game keeps
// no tables of names or separators of its own.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The name of the language with ISO 639 code `code`, written in that language and capitalised
// as it would be at the start of a label ("fr" -> "Français", "de" -> "Deutsch"); the code
// itself when the locale data has no name for it.
std::string LanguageNameInItself(std::string_view code);

// The locale of the device's number format, as an ICU locale id ("de_DE"): from LC_ALL,
// LC_NUMERIC or LANG, the first that is set. C, POSIX and unreadable names read as "en".
std::string DeviceNumberLocale();

// `value` with its thousands grouped and no decimals, as `locale` writes numbers
// ("1234567" -> "1,234,567" in en, "1.234.567" in de, "1 234 567" in fr).
std::string FormatNumberN0(std::int64_t value, std::string_view locale);
// The same in the device's number format.
std::string FormatNumberN0(std::int64_t value);

}  // namespace platform
