#pragma once
// The settings popup: the sound, music and vibration switches, and the way to the avatar
// chooser.
#include "engine/entity.h"
#include "engine/installer.h"

namespace app {

void BuildSettingsPopup(engine::Installation& installation, engine::Entity* popups);

}  // namespace app
