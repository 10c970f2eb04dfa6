#include "platform/locale_data.h"

#include <unicode/uldnames.h>
#include <unicode/unumberformatter.h>
#include <unicode/ustring.h>

#include <cstdlib>
#include <iterator>
#include <memory>

#include "platform/device_info.h"

namespace platform {

namespace {

// ICU's UTF-16 as UTF-8; empty when it cannot be converted.
std::string Utf8(const UChar* text, int32_t length) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t needed = 0;
    u_strToUTF8(nullptr, 0, &needed, text, length, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return {};
    std::string out(static_cast<std::size_t>(needed), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), needed, &needed, text, length, &status);
    return U_FAILURE(status) ? std::string() : out;
}

}  // namespace

std::string LanguageNameInItself(std::string_view code) {
    std::string id(code);
    if (id.empty())
        return id;
    UDisplayContext contexts[] = {UDISPCTX_CAPITALIZATION_FOR_BEGINNING_OF_SENTENCE,
                                  UDISPCTX_NO_SUBSTITUTE};
    UErrorCode status = U_ZERO_ERROR;
    ULocaleDisplayNames* names = uldn_openForContext(id.c_str(), contexts, 2, &status);
    if (!names || U_FAILURE(status)) {
        if (names)
            uldn_close(names);
        return id;
    }
    UChar name[128];
    const int32_t length = uldn_languageDisplayName(names, id.c_str(), name,
                                                    static_cast<int32_t>(std::size(name)), &status);
    uldn_close(names);
    if (U_FAILURE(status) || length <= 0)
        return id;
    std::string out = Utf8(name, length);
    return out.empty() ? id : out;
}

std::string DeviceNumberLocale() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || value[0] == '\0')
            continue;
        // The first variable set decides, as it does for the C library.
        const LocaleParts parts = ParseLocaleName(value);
        if (parts.language.empty())
            break;
        return parts.region.empty() ? parts.language : parts.language + "_" + parts.region;
    }
    return "en";
}

std::string FormatNumberN0(std::int64_t value, std::string_view locale) {
    // Four-digit numbers are grouped too, whatever the locale's minimum grouping says.
    static constexpr UChar kSkeleton[] = u"group-on-aligned precision-integer";
    const std::string id(locale);
    UErrorCode status = U_ZERO_ERROR;
    UNumberFormatter* formatter =
        unumf_openForSkeletonAndLocale(kSkeleton, -1, id.c_str(), &status);
    UFormattedNumber* result = unumf_openResult(&status);
    UChar text[64];
    int32_t length = 0;
    if (U_SUCCESS(status)) {
        unumf_formatInt(formatter, value, result, &status);
        length = unumf_resultToString(result, text, static_cast<int32_t>(std::size(text)), &status);
    }
    if (result)
        unumf_closeResult(result);
    if (formatter)
        unumf_close(formatter);
    std::string out = U_SUCCESS(status) && length > 0 ? Utf8(text, length) : std::string();
    return out.empty() ? std::to_string(value) : out;
}

std::string FormatNumberN0(std::int64_t value) {
    return FormatNumberN0(value, DeviceNumberLocale());
}

}  // namespace platform
