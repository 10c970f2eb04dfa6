#pragma once
// The languages and texts of the game, the choice of language, and the popup that lists the
// languages. Every installer that builds screens after this one takes its words from `texts`.
#include <nlohmann/json.hpp>

#include <string>

#include "engine/installer.h"
#include "engine/render.h"
#include "localisation/current_language_object.h"
#include "localisation/popup_select_language.h"
#include "localisation/text_catalog.h"

namespace Packs {

struct LocalisationConfig {
    // The text whose languages the language popup offers, in its entry order.
    std::string sampleText = "Language";
    // Where the text tables are; empty for the shipped ones.
    std::string textsFolder;

    void Read(const nlohmann::json& section);
};

struct LocalisationAssets {
    TextCatalog* texts = nullptr;
    CurrentLanguageObject* currentLanguage = nullptr;
    engine::Sprite* buttonNormal = nullptr;
    engine::Sprite* buttonCurrent = nullptr;
    PopupSelectLanguage* popupSelectLanguage = nullptr;  // made by Wire
};

class LocalisationInstaller : public engine::Installer {
  public:
    LocalisationConfig config;
    LocalisationAssets assets;

    void Create(engine::Installation& installation) override;
    void Wire(engine::Installation& installation, const engine::SceneSlots& slots) override;
};

}  // namespace Packs
