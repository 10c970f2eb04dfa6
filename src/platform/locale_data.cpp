#include "platform/locale_data.h"

#include <algorithm>
#include <cstdlib>

#include "platform/device_info.h"
#include "platform/locale_table.h"

namespace platform {

namespace {

// The entry of a list sorted by its first field whose key is `key`, or null.
template <class Entry, auto Field>
const Entry* Find(std::span<const Entry> list, std::string_view key) {
    const auto found = std::lower_bound(
        list.begin(), list.end(), key,
        [](const Entry& entry, std::string_view wanted) { return entry.*Field < wanted; });
    return found != list.end() && (*found).*Field == key ? &*found : nullptr;
}

}  // namespace

std::string LanguageNameInItself(std::string_view code) {
    const auto* entry = Find<locale_table::LanguageName, &locale_table::LanguageName::code>(
        locale_table::LanguageNames(), code);
    return std::string(entry ? entry->name : code);
}

std::string DeviceNumberLocale() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || value[0] == '\0')
            continue;
        // The first variable set decides, as it does for the C library.
        const LocaleParts parts = ParseLocaleName(value);
        // A variable that is set but names no language ends the search: with LC_ALL=C and
        // LANG=de_DE the result is "en", not "de_DE".
        if (parts.language.empty())
            break;
        return parts.region.empty() ? parts.language : parts.language + "_" + parts.region;
    }
    return "en";
}

std::string FormatNumberN0(std::int64_t value, std::string_view locale) {
    // The table lists a locale only where it writes numbers unlike the one a part shorter.
    for (std::string_view id = locale;;) {
        if (const auto* entry = Find<locale_table::LocaleNumbers, &locale_table::LocaleNumbers::id>(
                locale_table::Locales(), id))
            return entry->style == locale_table::kOtherShape
                       ? std::to_string(value)
                       : FormatWithStyle(value, locale_table::NumberStyles()[entry->style]);
        if (id == "root")
            return std::to_string(value);
        const std::size_t cut = id.rfind('_');
        id = cut == std::string_view::npos ? "root" : id.substr(0, cut);
    }
}

std::string FormatNumberN0(std::int64_t value) {
    return FormatNumberN0(value, DeviceNumberLocale());
}

}  // namespace platform
