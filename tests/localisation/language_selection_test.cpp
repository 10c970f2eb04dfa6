/*
 * Drives the language popup from opening to a click and checks the buttons, the stored code and a
 * localised title. The fixture builds a button template from a recipe whose listeners write each
 * label and sprite into a map keyed by button. Opening the popup makes one button per language of
 * the sample text, and tests read the map to see what each one shows.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/entity.h"
#include "engine/ui.h"
#include "localisation/button_select_language.h"
#include "localisation/current_language.h"
#include "localisation/language_fixture.h"
#include "localisation/popup_select_language.h"
#include "localisation/text_localize.h"

using namespace Packs;

namespace {

// What a button shows, read back through its bound events.
struct ButtonLook {
    std::string label;
    engine::Sprite* sprite = nullptr;
};

class LanguageSelectionTest : public testing_support::LanguageTest {
  protected:
    LanguageSelectionTest() {
        // The recipe runs again for later copies, after this constructor has returned, so it
        // captures plain pointer values and no references to locals.
        auto* normal = spriteNormal;
        auto* current = spriteCurrent;
        auto* looks = &looks_;
        auto recipe = std::make_shared<const engine::Recipe>(
            [normal, current, looks](engine::World& world, engine::Entity* parent) {
                engine::Entity* e = world.CreateEntity("Language", parent);
                e->SetActive(false);
                e->AddComponent<engine::RectTransform>();
                auto* button = e->AddComponent<ButtonSelectLanguage>();
                button->spriteNormal = normal;
                button->spriteCurrent = current;
                // The listeners are added inside the recipe, so each button built reports under
                // its own key and no two share an entry.
                button->actionSetLabel.AddListener(
                    [looks, button](std::string s) { (*looks)[button].label = s; });
                button->actionSetSprite.AddListener(
                    [looks, button](engine::Sprite* s) { (*looks)[button].sprite = s; });
                return e;
            });
        engine::Entity* root = world.CreateEntity("PopupSelectLanguage");
        root->SetActive(false);
        popup = root->AddComponent<PopupSelectLanguage>();
        store = world.CreateEntity("Buttons", root);
        store->AddComponent<engine::RectTransform>();
        popup->buttonStore = store;
        // The template lives in the same container as its copies and stays inactive, which is how
        // Shown leaves it out.
        popup->buttonSelectLanguage =
            world.Build(recipe, store)->GetComponent<ButtonSelectLanguage>();
        // The order of these entries is the order of the buttons: English, French, Vietnamese.
        popup->sampleData = Text({{en, "Language"}, {fr, "Langue"}, {vi, "Ngôn ngữ"}}, en);
    }

    std::vector<ButtonSelectLanguage*> Shown() const {
        std::vector<ButtonSelectLanguage*> out;
        // Passing false skips inactive entities, so the hidden template is not returned.
        for (auto* b : store->GetComponentsInChildren<ButtonSelectLanguage>(false))
            out.push_back(b);
        return out;
    }
    // A button that never fired an event gets a new entry with an empty label and a null sprite,
    // so a missing call shows up as a failed comparison.
    const ButtonLook& Look(ButtonSelectLanguage* b) { return looks_[b]; }

    // These initialisers run before the constructor body, which already needs the languages and
    // sprites. Moving the assignments to the end of the body would hand null pointers to the
    // recipe.
    LanguageInfo* en = Language("en", "English");
    LanguageInfo* fr = Language("fr", "Français");
    LanguageInfo* vi = Language("vi", "Tiếng Việt");
    engine::Sprite* spriteNormal = world.CreateAsset<engine::Sprite>("normal");
    engine::Sprite* spriteCurrent = world.CreateAsset<engine::Sprite>("current");
    PopupSelectLanguage* popup = nullptr;
    engine::Entity* store = nullptr;

  private:
    std::map<ButtonSelectLanguage*, ButtonLook> looks_;
};

TEST_F(LanguageSelectionTest, OneButtonPerSampleLanguageInOrderWithTheCurrentOneMarked) {
    // French is the second sample language, so the button at index 1 is the one that must carry
    // the marked sprite.
    CurrentLanguage::SetSelectedLanguage("fr");
    popup->Open();
    std::vector<ButtonSelectLanguage*> buttons = Shown();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_FALSE(popup->buttonSelectLanguage->entity()->activeSelf()) << "the template shows";
    const char* names[] = {"English", "Français", "Tiếng Việt"};
    LanguageInfo* languages[] = {en, fr, vi};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons[i]->language(), languages[i]);
        EXPECT_EQ(Look(buttons[i]).label, names[i]);
        EXPECT_EQ(Look(buttons[i]).sprite, i == 1 ? spriteCurrent : spriteNormal) << names[i];
    }
}

TEST_F(LanguageSelectionTest, PressingALanguageStoresItRemarksTheListAndRefreshesTexts) {
    // Nothing is stored yet, so the region form en_GB makes "en" the current language and the
    // first button starts out marked.
    SetDeviceLocale("en_GB.UTF-8");
    engine::Entity* label = world.CreateEntity("Title");
    // The title stays inactive until its data and listener are in place, so the text it sets on
    // activation is not missed.
    label->SetActive(false);
    auto* title = label->AddComponent<TextLocalize>();
    title->data = popup->sampleData;
    std::string shown;
    title->actionSetText.AddListener([&](std::string s) { shown = s; });
    label->SetActive(true);
    popup->Open();
    std::vector<ButtonSelectLanguage*> buttons = Shown();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(Look(buttons[0]).sprite, spriteCurrent);

    // One click has to store "fr", move the mark from the first button to the second and refresh
    // the title, which shares only its text data with the popup.
    buttons[1]->TriggerClick();
    EXPECT_EQ(platform::PreferenceStore::Shared().GetString(CurrentLanguage::kPreferenceKey), "fr");
    EXPECT_EQ(Look(buttons[0]).sprite, spriteNormal);
    EXPECT_EQ(Look(buttons[1]).sprite, spriteCurrent);
    EXPECT_EQ(Look(buttons[2]).sprite, spriteNormal);
    EXPECT_EQ(shown, "Langue");
}

TEST_F(LanguageSelectionTest, ReopeningReusesTheSameButtons) {
    popup->Open();
    std::vector<ButtonSelectLanguage*> first = Shown();
    popup->CloseImmediately();
    popup->Open();
    // The vectors hold pointers, so equality means the very same buttons in the same order and not
    // new ones that look alike.
    EXPECT_EQ(Shown(), first);
    EXPECT_EQ(store->children().size(), 4u) << "three copies and the template";
}

TEST_F(LanguageSelectionTest, AButtonWithoutALanguageDoesNothing) {
    popup->Open();
    // The template was never given a language, so clicking it must leave the fresh store without a
    // language key.
    auto* lonely = popup->buttonSelectLanguage;
    lonely->TriggerClick();
    EXPECT_FALSE(platform::PreferenceStore::Shared().HasKey(CurrentLanguage::kPreferenceKey));
}

}  // namespace
