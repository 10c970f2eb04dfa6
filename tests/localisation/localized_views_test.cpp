/*
 * Checks how views follow the selected language. A view sends its text, sprite or language name
 * through an event when it is enabled and again at each SetSelectedLanguage while it stays
 * enabled. The tests collect these events in vectors, so the expected lists fix both the order and
 * the number of refreshes. Labels that are written directly are compared by their text instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/entity.h"
#include "localisation/current_language.h"
#include "localisation/current_language_helper.h"
#include "localisation/image_localize.h"
#include "localisation/language_fixture.h"
#include "localisation/localized_ui.h"
#include "localisation/text_localize.h"

using namespace Packs;

namespace {

class LocalizedViewsTest : public testing_support::LanguageTest {
  protected:
    // Members are initialised in the order they are declared, so both languages must stand above
    // the text that uses them.
    LanguageInfo* en = Language("en");
    LanguageInfo* fr = Language("fr");
    TextLocalizeData* next = Text({{en, "Next"}, {fr, "Suivant"}}, en);

    // The view keeps a reference to the caller's vector, which must outlive any event the view
    // still sends.
    TextLocalize* Label(std::vector<std::string>& shown) {
        engine::Entity* e = world.CreateEntity("Label");
        // Enabling sends the first text. Were the entity active from the start, the view would be
        // enabled without data and before anyone listened.
        e->SetActive(false);
        auto* view = e->AddComponent<TextLocalize>();
        view->data = next;
        view->actionSetText.AddListener([&shown](std::string s) { shown.push_back(s); });
        e->SetActive(true);
        return view;
    }
};

TEST_F(LocalizedViewsTest, ATextShowsAtOnceAndOnEveryChange) {
    std::vector<std::string> shown;
    Label(shown);
    CurrentLanguage::SetSelectedLanguage("fr");
    EXPECT_EQ(shown, (std::vector<std::string>{"Next", "Suivant"}));
}

TEST_F(LocalizedViewsTest, SettingTheSameLanguageStillRefreshesEveryEnabledView) {
    CurrentLanguage::SetSelectedLanguage("fr");
    std::vector<std::string> text;
    Label(text);

    auto* picture = world.CreateAsset<engine::Sprite>("fr");
    auto* images = world.CreateAsset<ImageLocalizeData>("images");
    // Has no default language and a single entry, enough because French is selected before the
    // view is enabled.
    images->data = {{fr, picture}};
    engine::Entity* e = world.CreateEntity("Views");
    e->SetActive(false);
    auto* image = e->AddComponent<ImageLocalize>();
    image->data = images;
    std::vector<engine::Sprite*> sprites;
    image->actionSetSprite.AddListener([&](engine::Sprite* s) { sprites.push_back(s); });
    auto* helper = e->AddComponent<CurrentLanguageHelper>();
    std::vector<std::string> names;
    helper->actionUpdateLanguageName.AddListener([&](std::string s) { names.push_back(s); });
    e->SetActive(true);

    // French is already selected, so the second entry in each list exists only because setting the
    // same language still notifies the views.
    CurrentLanguage::SetSelectedLanguage("fr");
    EXPECT_EQ(text, (std::vector<std::string>{"Suivant", "Suivant"}));
    EXPECT_EQ(sprites, (std::vector<engine::Sprite*>{picture, picture}));
    EXPECT_EQ(names, (std::vector<std::string>{"Français", "Français"}));
}

TEST_F(LocalizedViewsTest, ADisabledViewMissesChangesAndCatchesUpWhenEnabled) {
    std::vector<std::string> shown;
    TextLocalize* view = Label(shown);
    view->entity()->SetActive(false);
    CurrentLanguage::SetSelectedLanguage("fr");
    EXPECT_EQ(shown, (std::vector<std::string>{"Next"}));
    // The change made while disabled was not queued; enabling reads the current language afresh
    // and sends one text.
    view->entity()->SetActive(true);
    EXPECT_EQ(shown, (std::vector<std::string>{"Next", "Suivant"}));
}

TEST_F(LocalizedViewsTest, ADestroyedViewIsNeverCalledAgain) {
    std::vector<std::string> shown;
    TextLocalize* view = Label(shown);
    world.Destroy(view->entity());
    // Lets a destruction that waits for the next step finish before the language changes.
    backend.Step();
    CurrentLanguage::SetSelectedLanguage("fr");
    EXPECT_EQ(shown, (std::vector<std::string>{"Next"}));
}

TEST_F(LocalizedViewsTest, AFormattedLabelKeepsItsNumberAcrossALanguageChange) {
    engine::Entity* e = world.CreateEntity("Level");
    e->SetActive(false);
    auto* label = e->AddComponent<engine::Text>();
    auto* format = e->AddComponent<TextFormatView>();
    format->actionSetText.AddListener([label](std::string s) { label->SetText(s); });
    LocalizeFormat(format, Text({{en, "Level {0}"}, {fr, "Niveau {0}"}}, en));
    e->SetActive(true);
    // The number is given once. After the switch the view fills it into the new pattern, turning
    // "Niveau {0}" into "Niveau 12".
    format->SetAString("12");
    EXPECT_EQ(label->text(), "Level 12");
    CurrentLanguage::SetSelectedLanguage("fr");
    EXPECT_EQ(label->text(), "Niveau 12");
}

TEST_F(LocalizedViewsTest, ALocalisedLabelHoldsTheCurrentWordsEvenBeforeItIsShown) {
    CurrentLanguage::SetSelectedLanguage("fr");
    engine::Entity* hidden = world.CreateEntity("Popup");
    hidden->SetActive(false);
    auto* label = world.CreateEntity("Label", hidden)->AddComponent<engine::Text>();
    // The parent is inactive, so the label is never enabled here; the words have to be written by
    // this call itself.
    Localize(label, next);
    EXPECT_EQ(label->text(), "Suivant");
}

TEST_F(LocalizedViewsTest, AViewWithoutTextSaysSoAndShowsNothing) {
    engine::Entity* e = world.CreateEntity("Broken");
    e->SetActive(false);
    // Its data stays unset. Enabling must then log an error naming the entity and send no event,
    // not even an empty text.
    auto* view = e->AddComponent<TextLocalize>();
    int calls = 0;
    view->actionSetText.AddListener([&](std::string) { ++calls; });
    e->SetActive(true);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log->Contains(core::LogLevel::Error, "TextLocalize without a text on Broken"));
}

}  // namespace
