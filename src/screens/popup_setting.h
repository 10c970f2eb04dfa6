#pragma once
// The settings dialog: a popup that adds nothing.
#include "screens/popup.h"

namespace Packs {

class PopupSetting : public Popup {};

}  // namespace Packs
