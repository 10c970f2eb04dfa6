/*
 * Asks ICU for language names and number formatting, and falls back to something printable
 * whenever ICU gives none: the code itself for a name, English or plain digits for a number. The
 * one-argument FormatNumberN0 reads the environment through DeviceNumberLocale on each call and
 * passes the result to the two-argument one. Nothing is cached, so the calls share no state.
 */
#include "platform/locale_data.h"

#include <unicode/locdspnm.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <memory>

#include "platform/device_info.h"

namespace platform {

std::string LanguageNameInItself(std::string_view code) {
    std::string id(code);
    if (id.empty())
        return id;
    const icu::Locale locale(id.c_str());
    if (locale.isBogus())
        return id;
    // With UDISPCTX_NO_SUBSTITUTE ICU gives no name for a language it doesn't know, instead of
    // echoing the code; the check after the lookup relies on that.
    UDisplayContext contexts[] = {UDISPCTX_CAPITALIZATION_FOR_BEGINNING_OF_SENTENCE,
                                  UDISPCTX_NO_SUBSTITUTE};
    std::unique_ptr<icu::LocaleDisplayNames> names(
        icu::LocaleDisplayNames::createInstance(locale, contexts, 2));
    if (!names)
        return id;
    icu::UnicodeString name;
    names->languageDisplayName(id.c_str(), name);
    if (name.isBogus() || name.isEmpty())
        return id;
    std::string out;
    name.toUTF8String(out);
    return out;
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
    const std::string id(locale);
    icu::Locale where(id.c_str());
    if (where.isBogus())
        where = icu::Locale::getEnglish();
    UErrorCode status = U_ZERO_ERROR;
    // Four-digit numbers are grouped too, whatever the locale's minimum grouping says.
    const icu::UnicodeString text = icu::number::NumberFormatter::withLocale(where)
                                        .grouping(UNUM_GROUPING_ON_ALIGNED)
                                        .precision(icu::number::Precision::integer())
                                        .formatInt(value, status)
                                        .toString(status);
    // One status runs through both ICU calls, which do nothing once it holds a failure, so a
    // single check covers them.
    if (U_FAILURE(status))
        return std::to_string(value);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string FormatNumberN0(std::int64_t value) {
    return FormatNumberN0(value, DeviceNumberLocale());
}

}  // namespace platform
