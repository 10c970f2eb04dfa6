#pragma once
// What every screen shares: the popup channel, the building kit with the press feedback of
// every button, and the player's three switches (sound, music, vibration), kept with the
// settings.
#include <nlohmann/json.hpp>

#include <memory>

#include "engine/installer.h"
#include "saved_data/saved_data_object.h"
#include "screens/popup_manager.h"
#include "screens/ui_kit.h"

namespace Packs {

struct ScreensConfig {
    int targetFrameRate = 60;
    bool logEnabled = true;
    float loadingSmoothSpeed = 1.5f;
    float popupCloseSeconds = 0.2f;

    void Read(const nlohmann::json& root, const nlohmann::json& screens);
};

struct ScreensAssets {
    PopupEvent* popupEvent = nullptr;
    std::unique_ptr<UiKit> ui;
    SavedDataBoolObject* soundOn = nullptr;
    SavedDataBoolObject* musicOn = nullptr;
    SavedDataBoolObject* vibrationOn = nullptr;
};

class ScreensInstaller : public engine::Installer {
  public:
    ScreensConfig config;
    ScreensAssets assets;

    void Create(engine::Installation& installation) override;
};

}  // namespace Packs
