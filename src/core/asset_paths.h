#pragma once
// Where each kind of content lives below the assets folder. The one place that spells these
// paths: the game, the simulator, the content check and the tests all ask here.
#include <string>

namespace core {

struct AssetPaths {
    std::string root;

    std::string LevelTable() const { return root + "/levels/levels.json"; }
    std::string MapsFolder() const { return root + "/maps"; }
    std::string IconAtlas() const { return root + "/icons/icons.json"; }
    std::string IconPicture() const { return root + "/icons/icons.png"; }
    std::string AvatarAtlas() const { return root + "/avatars/avatars.json"; }
    std::string HandPicture() const { return root + "/ui/hand.png"; }
    // languages.json and the text tables beside it.
    std::string TextsFolder() const { return root + "/texts"; }
    std::string LanguageButtonPicture(bool current) const {
        return root + (current ? "/ui/language_current.png" : "/ui/language_normal.png");
    }
    std::string MedalPicture() const { return root + "/ui/medals.png"; }
    std::string GameConfig() const { return root + "/config/game.json"; }
    // The palette, radii, shadow, spacing and type sizes of every screen.
    std::string StyleSheet() const { return root + "/config/style.json"; }
    // The buttons' glyphs: the names in strip order, and the strip.
    std::string ButtonIconAtlas() const { return root + "/ui/button_icons.json"; }
    std::string ButtonIconPicture() const { return root + "/ui/button_icons.png"; }
    std::string SoundsFolder() const { return root + "/sounds"; }
    std::string SoundList() const { return root + "/sounds/sounds.json"; }
    // Pictures a desktop notification names, as <name>.png.
    std::string NotificationIconsFolder() const { return root + "/ui"; }

    // $TILETRIO_ASSETS when set, else the source tree's assets folder.
    static AssetPaths Default();
};

}  // namespace core
