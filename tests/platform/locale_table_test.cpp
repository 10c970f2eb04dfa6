// The game writes numbers and names languages from tables made at build time; ICU, linked
// into this test alone, judges them for every locale it knows.
#include <unicode/uclean.h>
#include <unicode/uldnames.h>
#include <unicode/uloc.h>
#include <unicode/unumberformatter.h>
#include <unicode/ustring.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/locale_data.h"
#include "platform/number_style.h"

namespace {

std::string Utf8(const UChar* text, int32_t length) {
    char out[512];
    int32_t written = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(out, sizeof out, &written, text, length, &status);
    return U_FAILURE(status) ? std::string("<not UTF-8>") : std::string(out, written);
}

// ICU's own answers, with the formatter the game's number format stands for.
class Icu {
  public:
    explicit Icu(const std::string& locale) {
        UErrorCode status = U_ZERO_ERROR;
        formatter_ = unumf_openForSkeletonAndLocale(u"group-on-aligned precision-integer", -1,
                                                    locale.c_str(), &status);
        result_ = unumf_openResult(&status);
        EXPECT_TRUE(U_SUCCESS(status)) << locale << ": " << u_errorName(status);
    }
    ~Icu() {
        unumf_closeResult(result_);
        unumf_close(formatter_);
    }
    Icu(const Icu&) = delete;
    Icu& operator=(const Icu&) = delete;

    std::string Format(std::int64_t value) {
        UErrorCode status = U_ZERO_ERROR;
        unumf_formatInt(formatter_, value, result_, &status);
        UChar text[128];
        const int32_t length = unumf_resultToString(result_, text, 128, &status);
        return U_FAILURE(status) ? std::string("<failed>") : Utf8(text, length);
    }

    // The code itself where ICU has no name, as the game answers.
    static std::string LanguageName(const std::string& code) {
        UDisplayContext contexts[] = {UDISPCTX_CAPITALIZATION_FOR_BEGINNING_OF_SENTENCE,
                                      UDISPCTX_NO_SUBSTITUTE};
        UErrorCode status = U_ZERO_ERROR;
        ULocaleDisplayNames* names = uldn_openForContext(code.c_str(), contexts, 2, &status);
        UChar name[128];
        int32_t length = 0;
        if (U_SUCCESS(status))
            length = uldn_languageDisplayName(names, code.c_str(), name, 128, &status);
        if (names)
            uldn_close(names);
        return U_FAILURE(status) || length <= 0 ? code : Utf8(name, length);
    }

  private:
    UNumberFormatter* formatter_ = nullptr;
    UFormattedNumber* result_ = nullptr;
};

class LocaleTableAgainstIcu : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // A locale ICU lacks falls back to ICU's default, which the tables take to be the root.
        UErrorCode status = U_ZERO_ERROR;
        uloc_setDefault("root", &status);
        UEnumeration* available =
            uloc_openAvailableByType(ULOC_AVAILABLE_WITH_LEGACY_ALIASES, &status);
        while (const char* id = uenum_next(available, nullptr, &status)) {
            locales_.push_back(id);
            char language[ULOC_LANG_CAPACITY];
            uloc_getLanguage(id, language, ULOC_LANG_CAPACITY, &status);
            languages_.insert(language);
        }
        uenum_close(available);
        languages_.erase("");
        ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
        ASSERT_GT(locales_.size(), 800u);
    }
    static void TearDownTestSuite() { u_cleanup(); }

    // Up to a few differences, each with its locale and value, and how many there were.
    void Compare(const std::string& locale, const std::vector<std::int64_t>& values) {
        Icu icu(locale);
        for (const std::int64_t value : values) {
            const std::string expected = icu.Format(value);
            const std::string actual = platform::FormatNumberN0(value, locale);
            if (actual != expected && ++differences_ <= 20)
                ADD_FAILURE() << locale << " " << value << ": table writes \"" << actual
                              << "\", ICU \"" << expected << "\"";
        }
    }

    static std::vector<std::string> locales_;
    static std::set<std::string> languages_;
    int differences_ = 0;
};
std::vector<std::string> LocaleTableAgainstIcu::locales_;
std::set<std::string> LocaleTableAgainstIcu::languages_;

TEST_F(LocaleTableAgainstIcu, EveryLocaleWritesNumbersAsIcuDoes) {
    const std::vector<std::int64_t> values = {0,
                                              7,
                                              -7,
                                              999,
                                              1000,
                                              12345,
                                              1234567,
                                              -1234567,
                                              std::numeric_limits<std::int64_t>::max(),
                                              std::numeric_limits<std::int64_t>::min()};
    std::vector<std::string> locales = locales_;
    // Ids ICU has no data for, whole or in part.
    locales.insert(locales.end(), {"root", "xx", "zz_ZZ", "de_XX", "sr_Latn_XX", "not a locale"});
    for (const std::string& locale : locales)
        Compare(locale, values);
    EXPECT_EQ(differences_, 0);
}

// A device's LANG pairs any language with any region, and ICU answers some pairs with data of
// another script or a parent of its own ("pa_PK", "kk_CN", "es_MX").
TEST_F(LocaleTableAgainstIcu, EveryLanguageWithEveryRegionWritesNumbersAsIcuDoes) {
    for (const std::string& language : languages_)
        for (const char* const* region = uloc_getISOCountries(); *region; ++region)
            Compare(language + "_" + *region, {-1234567, 12345678901});
    EXPECT_EQ(differences_, 0);
}

TEST_F(LocaleTableAgainstIcu, EveryLanguageIsNamedInItselfAsIcuNamesIt) {
    std::set<std::string> codes = languages_;
    for (const char* const* code = uloc_getISOLanguages(); *code; ++code)
        codes.insert(*code);
    codes.insert("xx");
    for (const std::string& code : codes)
        EXPECT_EQ(platform::LanguageNameInItself(code), Icu::LanguageName(code)) << code;
}

// Shapes the locale data has few or none of, so that the table's writer is tried on them
// before a new ICU brings one.
TEST(FormatWithStyle, WritesEachPartOfTheStyleWhereItBelongs) {
    platform::NumberStyle western;
    western.digits = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    western.group = ",";
    western.negativePrefix = "-";
    platform::NumberStyle indian = western;
    indian.secondary = 2;
    platform::NumberStyle ungrouped = western;
    ungrouped.primary = 0;
    platform::NumberStyle wrapped = western;
    wrapped.group = "\u202f";
    wrapped.positivePrefix = "+";
    wrapped.positiveSuffix = ".";
    wrapped.negativePrefix = "(";
    wrapped.negativeSuffix = ")";
    platform::NumberStyle four = western;
    four.primary = 4;
    four.secondary = 4;
    platform::NumberStyle adlam = western;  // digits of four bytes each
    adlam.digits = {"𞥐", "𞥑", "𞥒", "𞥓", "𞥔", "𞥕", "𞥖", "𞥗", "𞥘", "𞥙"};
    adlam.group = "⹁";

    struct Case {
        const platform::NumberStyle& style;
        std::int64_t value;
        const char* text;
    };
    const Case cases[] = {
        {western, 0, "0"},
        {western, 999, "999"},
        {western, 1000, "1,000"},
        {western, -100000, "-100,000"},
        {western, std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
        {indian, 1000, "1,000"},
        {indian, 123456789, "12,34,56,789"},
        {indian, -100000, "-1,00,000"},
        {ungrouped, -1234567, "-1234567"},
        {wrapped, 1234, "+1\u202f234."},
        {wrapped, -1234, "(1\u202f234)"},
        {four, 123456789, "1,2345,6789"},
        {four, 9999, "9999"},
        {adlam, -1234, "-𞥑⹁𞥒𞥓𞥔"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::FormatWithStyle(c.value, c.style), c.text) << c.value;
}

}  // namespace
