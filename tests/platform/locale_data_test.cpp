/*
 * Checks the language names, the grouping of digits by locale, and the choice of number locale
 * from the environment. The first two tests are tables of plain calls; the last changes
 * process-wide variables and puts them back.
 */
#include "platform/locale_data.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

TEST(LanguageNameInItself, NamesEachLanguageInItsOwnWords) {
    struct Case {
        const char* code;
        const char* name;
    };
    // An unknown code comes back as it went in, so a caller has some text to show.
    const Case cases[] = {
        {"en", "English"},
        {"fr", "Français"},
        {"de", "Deutsch"},
        {"es", "Español"},
        {"pt", "Português"},
        {"it", "Italiano"},
        {"vi", "Tiếng Việt"},
        {"ru", "Русский"},
        {"pl", "Polski"},
        {"xx", "xx"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::LanguageNameInItself(c.code), c.name) << c.code;
}

TEST(FormatNumberN0, GroupsThousandsTheWayEachLocaleWritesThem) {
    struct Case {
        long long value;
        const char* locale;
        const char* text;
    };
    // French uses a narrow no-break space (U+202F) and Russian a no-break space (U+00A0). Indian
    // English groups three digits, then twos: 12,34,567. An unknown locale name falls back to
    // commas.
    const Case cases[] = {
        {1234567, "en", "1,234,567"},
        {1234567, "de_DE", "1.234.567"},
        {1234567, "fr_FR", "1\u202f234\u202f567"},
        {1234567, "ru", "1\u00a0234\u00a0567"},
        {1234567, "pt_BR", "1.234.567"},
        {1000, "es_ES", "1.000"},  // four digits are grouped too
        {999, "de", "999"},
        {0, "en", "0"},
        {-45678, "en_US", "-45,678"},
        {1234567, "en_IN", "12,34,567"},
        {1234, "not a locale", "1,234"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::FormatNumberN0(c.value, c.locale), c.text) << c.locale;
}

TEST(DeviceNumberLocale, FollowsLcAllThenLcNumericThenLang) {
    const char* names[] = {"LC_ALL", "LC_NUMERIC", "LANG"};
    std::string saved[3];
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* v = std::getenv(names[i]);
        // Kept apart from the text, so a variable that was set but empty is not restored as unset.
        had[i] = v != nullptr;
        saved[i] = v ? v : "";
        unsetenv(names[i]);
    }
    EXPECT_EQ(platform::DeviceNumberLocale(), "en");
    setenv("LANG", "de_CH.UTF-8", 1);
    EXPECT_EQ(platform::DeviceNumberLocale(), "de_CH");
    EXPECT_EQ(platform::FormatNumberN0(1234567), "1’234’567");
    setenv("LC_NUMERIC", "fr_FR.UTF-8", 1);
    EXPECT_EQ(platform::DeviceNumberLocale(), "fr_FR");
    // LC_ALL wins over the French LC_NUMERIC still set, and "C" names no language, so the result
    // is "en".
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(platform::DeviceNumberLocale(), "en");
    for (int i = 0; i < 3; ++i) {
        if (had[i])
            setenv(names[i], saved[i].c_str(), 1);
        else
            unsetenv(names[i]);
    }
}

}  // namespace
