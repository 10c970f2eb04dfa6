/*
 * Makes a display name fit to store by decomposing it, dropping code points one by one and
 * composing the rest again. A name made only of dropped characters comes back as an empty string,
 * not as an empty optional.
 */
#include "server/leaderboard/name_filter.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "server/leaderboard/signature.h"

namespace server::leaderboard {
namespace {

bool Unsafe(UChar32 c) {
    const int8_t type = u_charType(c);
    return type == U_CONTROL_CHAR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR ||
           u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL);
}

bool CombiningMark(UChar32 c) {
    return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0;
}

}  // namespace

std::optional<std::string> CleanName(std::string_view utf8) {
    // Checked first because fromUTF8 replaces bad bytes instead of failing.
    if (!Utf8Length(utf8)) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    // Decomposing makes marks inside precomposed letters count: U+1EC7 becomes an e and two marks.
    const icu::UnicodeString decomposed =
        nfd->normalize(icu::UnicodeString::fromUTF8(
                           icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size()))),
                       status);
    icu::UnicodeString kept;
    size_t run = 0;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        i += U16_LENGTH(c);
        if (Unsafe(c)) {
            // The run is not reset here, so a dropped character between marks does not start a new
            // count.
            continue;
        }
        run = CombiningMark(c) ? run + 1 : 0;
        if (run > kMaxCombiningRun) {
            continue;
        }
        kept.append(c);
    }
    const icu::UnicodeString composed = nfc->normalize(kept, status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    std::string out;
    composed.toUTF8String(out);
    return out;
}

}  // namespace server::leaderboard
