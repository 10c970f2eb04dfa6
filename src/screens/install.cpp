/*
 * Reads the screens' settings and creates the assets they share. The configuration is read first,
 * then come the three saved switches and the popup event, and last the UI kit, which needs the
 * loaded style. Failed style or icon loads are logged and do not stop the installation.
 */
#include "screens/install.h"

#include "core/json_read.h"
#include "core/log.h"
#include "saved_data/install.h"

namespace Packs {

void ScreensConfig::Read(const nlohmann::json& root, const nlohmann::json& screens) {
    using core::json_read::Read;
    Read(root, "targetFrameRate", targetFrameRate);
    Read(root, "logEnabled", logEnabled);
    Read(screens, "loadingSmoothSpeed", loadingSmoothSpeed);
    Read(screens, "popupCloseSeconds", popupCloseSeconds);
}

void ScreensInstaller::Create(engine::Installation& installation) {
    config.Read(installation.config(), installation.Section("screens"));
    engine::World& world = installation.world();
    // The switches are created with the saved-data installer's settings asset, so that installer's
    // assets must be set up by now.
    const auto& data = installation.Get<SavedDataInstaller>();
    assets.soundOn = data.Value<SavedDataBoolObject>(world, data.assets.settings, "SoundOn");
    assets.musicOn = data.Value<SavedDataBoolObject>(world, data.assets.settings, "MusicOn");
    assets.vibrationOn =
        data.Value<SavedDataBoolObject>(world, data.assets.settings, "VibrationOn");
    // A player who has never touched the switches starts with all three on.
    for (auto* s : {assets.soundOn, assets.musicOn, assets.vibrationOn})
        s->defaultValue = true;
    assets.popupEvent = world.CreateAsset<PopupEvent>("PopupEvent");
    Style style;
    std::string error;
    if (!style.Load(installation.paths().StyleSheet(), error))
        core::Log::Warning("Style sheet: {0}", error);
    assets.ui = std::make_unique<UiKit>(world, style);
    // Cleared so that a style message cannot reappear in the icon warning.
    error.clear();
    if (!assets.ui->LoadIcons(installation.paths().ButtonIconAtlas(),
                              installation.paths().ButtonIconPicture(), error))
        core::Log::Warning("Button icons: {0}", error);
}

}  // namespace Packs
