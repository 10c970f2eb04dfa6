#include <gtest/gtest.h>

#include "engine/render.h"
#include "localisation/image_localize_data.h"
#include "localisation/language_fixture.h"
#include "localisation/text_localize_data.h"

using namespace Packs;

namespace {

class LocalizeDataTest : public testing_support::LanguageTest {
  protected:
    LanguageInfo* en = Language("en");
    LanguageInfo* fr = Language("fr");
    LanguageInfo* de = Language("de");
};

TEST_F(LocalizeDataTest, TextLookupFallsBackToDefaultThenFirstComparingCodesExactly) {
    TextLocalizeData* frDefault = Text({{en, "Next"}, {fr, "Suivant"}}, fr);
    TextLocalizeData* outsider = Text({{en, "Next"}, {fr, "Suivant"}}, de);
    TextLocalizeData* empty = Text({}, en);
    struct Case {
        TextLocalizeData* text;
        const char* code;
        const char* expected;
    };
    const Case cases[] = {
        {frDefault, "en", "Next"},     // its own entry
        {frDefault, "fr", "Suivant"},  // its own entry, not the first
        {frDefault, "de", "Suivant"},  // none: the default language
        {frDefault, "EN", "Suivant"},  // codes compare exactly
        {frDefault, "", "Suivant"},
        {outsider, "vi", "Next"},  // default not among the entries: the first
        {empty, "en", ""},         // nothing at all
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text->GetText(c.code), c.expected) << c.code;
}

TEST_F(LocalizeDataTest, EntriesWithoutALanguageMatchNoCodeAndNoMissingDefault) {
    // A configuration error, read as harmlessly as possible: such an entry is only ever the
    // last resort, and a text without a default does not pick it as "the default".
    TextLocalizeData* text = Text({{nullptr, "orphan"}, {en, "Next"}}, nullptr);
    EXPECT_EQ(text->GetText("en"), "Next");
    EXPECT_EQ(text->GetText("fr"), "orphan");
    TextLocalizeData* later = Text({{en, "Next"}, {nullptr, "orphan"}}, nullptr);
    EXPECT_EQ(later->GetText("fr"), "Next");
}

TEST_F(LocalizeDataTest, AllLanguagesFollowEntryOrder) {
    TextLocalizeData* text = Text({{fr, "a"}, {en, "b"}, {de, "c"}}, en);
    EXPECT_EQ(text->AllLanguages(), (std::vector<LanguageInfo*>{fr, en, de}));
}

TEST_F(LocalizeDataTest, GetTextWithoutCodeUsesTheSelectedLanguage) {
    TextLocalizeData* text = Text({{en, "Next"}, {de, "Weiter"}}, en);
    SetDeviceLocale("de_AT.UTF-8");
    EXPECT_EQ(text->GetText(), "Weiter");
}

TEST_F(LocalizeDataTest, ImageLookupMakesTheSameChoice) {
    auto* enPicture = world.CreateAsset<engine::Sprite>("en");
    auto* frPicture = world.CreateAsset<engine::Sprite>("fr");
    auto* images = world.CreateAsset<ImageLocalizeData>("images");
    images->data = {{en, enPicture}, {fr, frPicture}};
    images->defaultLanguage = fr;
    EXPECT_EQ(images->GetImage("en"), enPicture);
    EXPECT_EQ(images->GetImage("de"), frPicture);
    EXPECT_EQ(images->GetImage("EN"), frPicture);
    images->defaultLanguage = de;
    EXPECT_EQ(images->GetImage("vi"), enPicture);
    EXPECT_EQ(images->AllLanguages(), (std::vector<LanguageInfo*>{en, fr}));
    images->data.clear();
    EXPECT_EQ(images->GetImage("en"), nullptr);
}

}  // namespace
