/*
 * Sets up the game's languages in two steps. Create reads the settings, loads the texts and makes
 * the assets that need no screen; Wire then builds the language popup from them with the UI kit of
 * ScreensInstaller. Wire dereferences the text catalog and the kit unchecked, so both have to
 * exist by then. The popup gets a single button template and the text whose languages it offers,
 * and makes its list from these when it opens.
 */
#include "localisation/install.h"

#include "core/json_read.h"
#include "engine/entity.h"
#include "engine/ui.h"
#include "localisation/button_select_language.h"
#include "localisation/localized_ui.h"
#include "screens/button_template_helper.h"
#include "screens/install.h"
#include "screens/popup_frame.h"

namespace Packs {

namespace {

// The size comes from the caller, not from the file, and the sprite spans the whole of it: 384 by
// 128 gives the rect {0, 0, 384, 128}.
engine::Sprite* LoadPicture(engine::World& world, const std::string& name, const std::string& file,
                            int width, int height) {
    auto* texture = world.CreateAsset<engine::Texture>(name + "Texture");
    texture->path = file;
    texture->width = width;
    texture->height = height;
    auto* sprite = world.CreateAsset<engine::Sprite>(name);
    sprite->texture = texture;
    sprite->rect = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    return sprite;
}

// The pooled button of the language list: its face marks the current language, its label is
// the language's own name.
std::shared_ptr<const engine::Recipe> LanguageButtonRecipe(UiKit& ui, engine::Sprite* normal,
                                                           engine::Sprite* current) {
    // Taken out of `ui` here because the recipe keeps copies of these pointers and the colour, not
    // a reference to the kit; it can run after this function has returned, as long as the assets
    // still exist.
    ButtonTemplateElement* zoom = ui.zoom;
    ButtonTemplateElement* click = ui.clickSound;
    const engine::Color labelColour = ui.style().darkText;
    return std::make_shared<const engine::Recipe>(
        [normal, current, zoom, click, labelColour](engine::World& world, engine::Entity* parent) {
            engine::Entity* root = world.CreateEntity("LanguageButton", parent);
            // Inactive from the start, since the popup uses the button as a template that must
            // stay hidden.
            root->SetActive(false);
            root->AddComponent<engine::RectTransform>()->sizeDelta = {400, 116};
            auto* face = root->AddComponent<engine::Image>();
            face->SetSprite(normal);
            auto* press = root->AddComponent<engine::Button>();
            root->AddComponent<ButtonTemplateHelper>()->elements = {zoom, click};
            auto* button = root->AddComponent<ButtonSelectLanguage>();
            button->spriteNormal = normal;
            button->spriteCurrent = current;

            engine::Entity* labelEntity = world.CreateEntity("Label", root);
            auto* rt = labelEntity->AddComponent<engine::RectTransform>();
            // Clear of the check mark at the right end of the current language's face.
            rt->anchorMin = {0, 0};
            rt->anchorMax = {1, 1};
            // With stretched anchors this is added to the parent's size: 400 − 110 by 116 − 20
            // leaves a label of 290 by 96. With a centred pivot, the shift of −35 then puts 20
            // units free on the left and 90 on the right.
            rt->sizeDelta = {-110, -20};
            rt->anchoredPosition = {-35, 0};
            auto* label = labelEntity->AddComponent<engine::Text>();
            label->SetFontSize(44);
            label->SetBold(true);
            label->SetColor(labelColour);

            // The listeners hold the face and label of this one build, so each button made by the
            // recipe changes its own children.
            button->actionSetSprite.AddListener([face](engine::Sprite* s) { face->SetSprite(s); });
            button->actionSetLabel.AddListener([label](std::string s) { label->SetText(s); });
            press->onClick.AddListener([button] { button->TriggerClick(); });
            return root;
        });
}

}  // namespace

void LocalisationConfig::Read(const nlohmann::json& section) {
    core::json_read::Read(section, "sampleText", sampleText);
    core::json_read::Read(section, "textsFolder", textsFolder);
}

void LocalisationInstaller::Create(engine::Installation& installation) {
    // Has to come first, because the choice of the texts folder below depends on it.
    config.Read(installation.Section("localisation"));
    engine::World& world = installation.world();
    assets.texts =
        TextCatalog::Load(world, config.textsFolder.empty() ? installation.paths().TextsFolder()
                                                            : config.textsFolder);
    assets.currentLanguage = world.CreateAsset<CurrentLanguageObject>("CurrentLanguageObject");
    assets.buttonNormal = LoadPicture(world, "LanguageButtonNormal",
                                      installation.paths().LanguageButtonPicture(false), 384, 128);
    assets.buttonCurrent = LoadPicture(world, "LanguageButtonCurrent",
                                       installation.paths().LanguageButtonPicture(true), 384, 128);
}

void LocalisationInstaller::Wire(engine::Installation& installation,
                                 const engine::SceneSlots& slots) {
    auto& screens = installation.Get<ScreensInstaller>();
    UiKit& ui = *screens.assets.ui;
    TextCatalog& texts = *assets.texts;
    PopupFrame f;
    auto* popup =
        MakePopup<PopupSelectLanguage>(ui, slots.popups, "PopupSelectLanguage", {900, 1000}, "",
                                       screens.config.popupCloseSeconds, f);
    // The popup was made with an empty title; its words come from here and follow the language.
    // `f` can be used only after MakePopup has filled it.
    Localize(f.title, texts.Text("Language"));
    popup->sampleData = texts.Text(config.sampleText);

    // The size fits the grid exactly: two columns of 400 and one gap of 24 make 824, four rows of
    // 116 and three gaps of 24 make 536. A ninth language would start a row below this area, so
    // enlarge it when the list grows.
    engine::RectTransform* list =
        ui.Rect(f.panel, "Languages", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {824, 536}, {0, -180}});
    auto* grid = list->entity()->AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = {400, 116};
    grid->spacing = {24, 24};
    grid->columns = 2;
    // Pooled buttons go under the same entity as the template, where the grid places them.
    popup->buttonStore = list->entity();
    engine::Entity* templ = ui.world().Build(
        LanguageButtonRecipe(ui, assets.buttonNormal, assets.buttonCurrent), list->entity());
    popup->buttonSelectLanguage = templ->GetComponent<ButtonSelectLanguage>();

    LocalizedButton(
        ui, f.panel, "Close", Anchors::Centered({600, 120}, {0, -390}), texts.Text("Close"),
        ui.style().primary, [popup] { popup->Close(); }, 56);
    AddCloseButton(ui, f, [popup] { popup->Close(); });
    assets.popupSelectLanguage = popup;
}

}  // namespace Packs
