// ICU is loaded when the game first names a language or groups a number's digits, not when
// the program starts, which spares a start mapping and binding its three libraries. The ICU
// functions the game calls (its C interface, whose names carry ICU's version) are defined
// here and hand over to the library's own; without the library each call fails, and the
// callers fall back to plain text.
#include <dlfcn.h>
#include <unicode/uldnames.h>
#include <unicode/unumberformatter.h>
#include <unicode/ustring.h>

#define TT_STRING2(x) #x
#define TT_STRING(x) TT_STRING2(x)
#define TT_LIBRARY(major) "libicui18n.so." TT_STRING(major)

namespace {

void* Library() {
    // The formatting library brings the common one, where the strings' functions are.
    static void* const handle = dlopen(TT_LIBRARY(U_ICU_VERSION_MAJOR_NUM), RTLD_NOW | RTLD_LOCAL);
    return handle;
}

template <class Function>
Function Find(const char* name) {
    void* library = Library();
    return library ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
}

// What a call answers without the library: a failure the caller already handles.
UErrorCode* Failed(UErrorCode* status) {
    if (status && U_SUCCESS(*status))
        *status = U_MISSING_RESOURCE_ERROR;
    return status;
}

}  // namespace

// The names below are ICU's macros for the versioned names, which is what the library holds.
#define TT_FORWARD(Ret, name, params, args, status, fallback)          \
    extern "C" Ret name params {                                       \
        static const auto real = Find<Ret(*) params>(TT_STRING(name)); \
        if (!real) {                                                   \
            Failed(status);                                            \
            return fallback;                                           \
        }                                                              \
        return real args;                                              \
    }

TT_FORWARD(ULocaleDisplayNames*, uldn_openForContext,
           (const char* locale, UDisplayContext* contexts, int32_t length, UErrorCode* status),
           (locale, contexts, length, status), status, nullptr)
TT_FORWARD(int32_t, uldn_languageDisplayName,
           (const ULocaleDisplayNames* names, const char* language, UChar* result, int32_t capacity,
            UErrorCode* status),
           (names, language, result, capacity, status), status, 0)
TT_FORWARD(void, uldn_close, (ULocaleDisplayNames * names), (names), nullptr, )
TT_FORWARD(UNumberFormatter*, unumf_openForSkeletonAndLocale,
           (const UChar* skeleton, int32_t length, const char* locale, UErrorCode* status),
           (skeleton, length, locale, status), status, nullptr)
TT_FORWARD(UFormattedNumber*, unumf_openResult, (UErrorCode * status), (status), status, nullptr)
TT_FORWARD(void, unumf_formatInt,
           (const UNumberFormatter* formatter, int64_t value, UFormattedNumber* result,
            UErrorCode* status),
           (formatter, value, result, status), status, )
TT_FORWARD(int32_t, unumf_resultToString,
           (const UFormattedNumber* result, UChar* buffer, int32_t capacity, UErrorCode* status),
           (result, buffer, capacity, status), status, 0)
TT_FORWARD(void, unumf_close, (UNumberFormatter * formatter), (formatter), nullptr, )
TT_FORWARD(void, unumf_closeResult, (UFormattedNumber * result), (result), nullptr, )
TT_FORWARD(char*, u_strToUTF8,
           (char* dest, int32_t capacity, int32_t* length, const UChar* src, int32_t srcLength,
            UErrorCode* status),
           (dest, capacity, length, src, srcLength, status), status, nullptr)
