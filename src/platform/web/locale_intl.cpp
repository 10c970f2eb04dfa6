// Language names and number grouping from the browser's Intl, which carries the same locale
// data the desktop reads from ICU.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <memory>

#include "platform/device_info.h"
#include "platform/locale_data.h"

namespace {

// clang-format off
// Returns a malloc'd UTF-8 string, or null when Intl has no name for the code.
EM_JS(char*, tt_language_name_in_itself, (const char* code), {
    var id = UTF8ToString(code);
    try {
        var name = new Intl.DisplayNames([id], {type: 'language', fallback: 'none'}).of(id);
        if (!name)
            return 0;
        name = name.charAt(0).toLocaleUpperCase(id) + name.slice(1);
        var size = lengthBytesUTF8(name) + 1;
        var out = _malloc(size);
        stringToUTF8(name, out, size);
        return out;
    } catch (e) {
        return 0;
    }
});

EM_JS(char*, tt_format_number_n0, (double value, const char* locale), {
    var tag = UTF8ToString(locale).split('_').join('-');
    var options = {maximumFractionDigits: 0, useGrouping: 'always'};
    var text;
    try {
        text = new Intl.NumberFormat(tag, options).format(value);
    } catch (e) {
        text = new Intl.NumberFormat('en', options).format(value);
    }
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

// clang-format on

std::string Take(char* text) {
    std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
    return text ? std::string(text) : std::string();
}

}  // namespace

namespace platform {

std::string LanguageNameInItself(std::string_view code) {
    std::string id(code);
    if (id.empty())
        return id;
    std::string name = Take(tt_language_name_in_itself(id.c_str()));
    return name.empty() ? id : name;
}

std::string DeviceNumberLocale() {
    // The page's LANG comes from the browser's preferred language.
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || value[0] == '\0')
            continue;
        const LocaleParts parts = ParseLocaleName(value);
        if (parts.language.empty())
            break;
        return parts.region.empty() ? parts.language : parts.language + "_" + parts.region;
    }
    return "en";
}

std::string FormatNumberN0(std::int64_t value, std::string_view locale) {
    const std::string id(locale);
    // Scores stay far below 2^53, where a double holds every integer.
    return Take(tt_format_number_n0(static_cast<double>(value), id.c_str()));
}

std::string FormatNumberN0(std::int64_t value) {
    return FormatNumberN0(value, DeviceNumberLocale());
}

}  // namespace platform
