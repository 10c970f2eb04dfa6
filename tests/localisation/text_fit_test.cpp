/*
 * Checks the report of texts that do not fit their labels, using a made-up font whose sizes can be
 * worked out by hand. Each test places labels on a canvas, lays it out and runs the check for
 * English and German, then compares the problems found.
 */
#include <gtest/gtest.h>

#include "engine/entity.h"
#include "engine/ui.h"
#include "localisation/current_language_helper.h"
#include "localisation/language_fixture.h"
#include "localisation/text_fit.h"
#include "localisation/text_localize.h"

using namespace Packs;

namespace {

// A font whose every character is half as wide as it is high, on one line.
MeasuredText HalfWidthFont(const std::string& text, int px, bool bold, int /*wrap*/) {
    // Counts characters, not bytes, by skipping UTF-8 continuation bytes. "Rückgängig" has 12
    // bytes but 10 characters, so at size 40 it is 10 * 40 / 2 = 200 wide.
    int chars = 0;
    for (unsigned char c : text)
        chars += (c & 0xC0) != 0x80;
    MeasuredText m;
    m.measured = true;
    m.width = chars * px / 2 + (bold ? chars : 0);
    m.height = px * 6 / 5;
    // Known only for a text without spaces. With a space it is 0, so such a text can fail on its
    // whole width but not on a single word.
    m.widestWord = text.find(' ') == std::string::npos ? m.width : 0;
    m.missingGlyphs = text.find("\u2603") != std::string::npos;  // no snowman
    return m;
}

class TextFitTest : public testing_support::LanguageTest {
  protected:
    TextFitTest() {
        canvas = world.CreateEntity("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::RectTransform>();
    }
    engine::Entity* Label(const char* name, engine::Vec2 size, int fontSize) {
        engine::Entity* e = world.CreateEntity(name, canvas);
        e->AddComponent<engine::RectTransform>()->sizeDelta = size;
        e->AddComponent<engine::Text>()->SetFontSize(fontSize);
        return e;
    }
    std::vector<std::string> Check() {
        // Layout comes first, because a changed sizeDelta must reach the places before they are
        // measured.
        canvas->GetComponent<engine::Canvas>()->Layout();
        return CheckTextFit({canvas}, {en, de}, HalfWidthFont);
    }

    LanguageInfo* en = Language("en", "English");
    LanguageInfo* de = Language("de", "Deutsch");
    engine::Entity* canvas = nullptr;
};

TEST_F(TextFitTest, ATranslationWiderThanItsPlaceIsNamedWithItsLanguage) {
    engine::Entity* e = Label("Undo", {190, 60}, 40);
    auto* localize = e->AddComponent<TextLocalize>();
    // "Undo" takes 80 and fits into 190; only the German word, at 200, does not.
    localize->data = Text({{en, "Undo"}, {de, "Rückgängig"}}, en);
    localize->data->name = "Undo";
    std::vector<std::string> problems = Check();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0],
              "Canvas/Undo (Undo) [de] \"Rückgängig\": a word takes 200 at scale 1, wider than "
              "its place (190)");
}

TEST_F(TextFitTest, PlaceholdersAreMeasuredFilledAndHiddenLabelsCount) {
    engine::Entity* e = Label("Level", {190, 60}, 40);
    e->SetActive(false);
    e->AddComponent<TextLocalize>()->data = Text({{en, "Level {0}"}, {de, "Level {0}"}}, en);
    EXPECT_EQ(FillPlaceholdersForFit("Level {0} of {1:N0}"), "Level 888 of 888");
    std::vector<std::string> problems = Check();
    EXPECT_EQ(problems.size(), 0u) << "9 characters at 20 = 180";
    // The same 180 now exceeds 170, once per language, which gives two problems.
    e->GetComponent<engine::RectTransform>()->sizeDelta = {170, 60};
    EXPECT_EQ(Check().size(), 2u);
}

TEST_F(TextFitTest, TallerThanItsPlaceAndUndrawableCharactersAreReported) {
    // At 48 high it would not fit into 10, so a report about it would raise the count below.
    Label("Plain", {100, 10}, 40);  // not localised: not ours to check
    // Size 40 gives a height of 40 * 6 / 5 = 48, more than the 40 available. The snowman is too
    // tall as well, yet each language adds just one entry.
    engine::Entity* low = Label("Low", {400, 40}, 40);
    low->AddComponent<TextLocalize>()->data = Text({{en, "Ok"}, {de, "\u2603"}}, en);
    std::vector<std::string> problems = Check();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("[en] \"Ok\": takes 40 x 48"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("the font cannot draw every character"), std::string::npos);
}

TEST_F(TextFitTest, LanguageNamesAreCheckedInEveryLanguage) {
    // Carries no text data of its own; the language names are measured. "English" and "Deutsch"
    // have 7 characters each, so both take 140, more than 130.
    Label("LanguageName", {130, 60}, 40)->AddComponent<CurrentLanguageHelper>();
    std::vector<std::string> problems = Check();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("(language name) [en] \"English\""), std::string::npos)
        << problems[0];
}

}  // namespace
