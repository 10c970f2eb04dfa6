/*
 * Loads folders of JSON text tables and checks both the catalog built from them and the report on
 * their mistakes. Loading gives languages and texts in table order, with lookups by key;
 * RunTextsCheck reads a folder by itself, writes its findings to a stream and returns a status.
 * The "good" folder serves the loading tests and the empty report, the "broken" one the full
 * report. The last test covers the placeholder scan on plain strings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "localisation/current_language.h"
#include "localisation/language_fixture.h"
#include "localisation/text_catalog.h"
#include "localisation/texts_check.h"

using namespace Packs;

namespace {

// TT_SOURCE_DIR has to be defined by the build as a string literal; the tables are read from the
// source tree, not copied next to the test program.
const std::string kFixtures = std::string(TT_SOURCE_DIR) + "/tests/localisation/fixtures";

class TextCatalogTest : public testing_support::LanguageTest {};

TEST_F(TextCatalogTest, ReadsLanguagesAndTextsInTheirOrder) {
    TextCatalog* catalog = TextCatalog::Load(world, kFixtures + "/good");
    EXPECT_TRUE(catalog->problems.empty());
    ASSERT_EQ(catalog->languages.size(), 3u);
    EXPECT_EQ(catalog->languages[1]->twoLetterIsoLanguageName, "fr");
    EXPECT_EQ(catalog->languages[1]->englishName, "French");
    EXPECT_EQ(catalog->languages[1]->nativeName, "Français");

    TextLocalizeData* offline = catalog->Find("Offline");
    ASSERT_NE(offline, nullptr);
    EXPECT_EQ(offline->defaultLanguage, catalog->Language("fr"));
    EXPECT_EQ(offline->AllLanguages(),
              (std::vector<LanguageInfo*>{catalog->Language("fr"), catalog->Language("en"),
                                          catalog->Language("de")}));
    // There is no "vi" entry, so the French default answers. French is also the first entry here,
    // so this line alone does not tell the two fallbacks apart.
    EXPECT_EQ(offline->GetText("vi"), "Hors ligne");
    EXPECT_EQ(catalog->Find("Level")->GetText("fr"), "Niveau {0}");
    EXPECT_EQ(catalog->Find("Title")->GetText("de"), "Tile Trio");
}

TEST_F(TextCatalogTest, AMissingTextIsLoggedAndShowsItsKey) {
    TextCatalog* catalog = TextCatalog::Load(world, kFixtures + "/good");
    // Text differs from Find in that it hands out a usable object for an unknown key. The object
    // is remembered by key, so the second request returns the same pointer and the log count stays
    // at 1.
    TextLocalizeData* missing = catalog->Text("NoSuchText");
    EXPECT_EQ(missing->GetText("fr"), "NoSuchText");
    EXPECT_EQ(catalog->Text("NoSuchText"), missing) << "one stand-in per key";
    EXPECT_EQ(log->Count("Missing text: NoSuchText"), 1);
}

TEST_F(TextCatalogTest, CleanTablesPassTheCheck) {
    std::ostringstream out;
    EXPECT_EQ(RunTextsCheck(kFixtures + "/good", out), 0) << out.str();
    EXPECT_EQ(out.str(), "texts: 3 texts in 3 languages, 0 problems\n");
}

TEST_F(TextCatalogTest, TheCheckNamesEveryProblemWithItsFileTextAndLanguage) {
    std::ostringstream out;
    // The result is a status and not a count: 1 is returned for eleven problems.
    EXPECT_EQ(RunTextsCheck(kFixtures + "/broken", out), 1);
    const std::string report = out.str();
    const char* expected[] = {
        "a_texts.json: MissingGerman [de]: missing",
        "a_texts.json: NoLanguage: entry 2 has no language",
        "a_texts.json: Placeholders [fr]: placeholders {0} differ from the default's {0}, {1}",
        "a_texts.json: LikeEnglish [de]: reads exactly as the English text",
        "a_texts.json: Strays: defaultLanguage 'xx' is not a shipped language",
        "a_texts.json: Strays [fr]: the language has two entries",
        "a_texts.json: Strays [de]: the text is empty",
        "a_texts.json: Strays [es]: entry 5 is in a language that is not shipped",
        "b_more.json: MissingGerman is already defined in a_texts.json",
        "b_more.json: text 2 has no key",
        "c_damaged.json: is not valid JSON",
        "texts: 5 texts in 3 languages, 11 problems",
    };
    // Lines are searched for one by one, so their order in the report is free. The damaged third
    // file costs one line and does not stop the summary.
    for (const char* line : expected)
        EXPECT_NE(report.find(line), std::string::npos) << line << "\nin:\n" << report;
    // The loop above cannot notice a surplus line, so this false alarm is ruled out separately.
    EXPECT_EQ(report.find("Placeholders [de]"), std::string::npos) << "{1:N0} is {1}";
}

TEST(PlaceholdersOf, FindsNumberedPlaceholdersWithOrWithoutFormat) {
    EXPECT_EQ(PlaceholdersOf("Level {0}"), (std::set<int>{0}));
    // The result is a set: the repeated {1} counts once and the order of appearance is lost.
    // Empty, non-numeric and unclosed braces in the next line add nothing and raise no error.
    EXPECT_EQ(PlaceholdersOf("{1:N0} / {0} / {1}"), (std::set<int>{0, 1}));
    EXPECT_EQ(PlaceholdersOf("{} {x} {0"), (std::set<int>{}));
}

}  // namespace
