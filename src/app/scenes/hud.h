#pragma once
// The interface around the board during play: the top band with the level, the score, the
// pause button and the avatar (which opens the settings), the rank area (which opens the
// leaderboard), and the bottom band with the help buttons. The lowest piece of each end
// carries the marker that tells the board's camera where it ends; all are laid out for the
// window's shape (play_layout.h).
#include "engine/entity.h"
#include "engine/installer.h"
#include "engine/ui.h"

namespace app {

struct HudParts {
    engine::Entity* bottomBand = nullptr;  // which a bottom banner lifts
    engine::Button* undo = nullptr;        // what Ctrl+Z presses
};

HudParts BuildHud(engine::Installation& installation, engine::Entity* canvas);

}  // namespace app
