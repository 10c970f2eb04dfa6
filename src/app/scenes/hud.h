#pragma once
// The interface around the board during play: the top band with the level, the score, the
// pause button and the avatar (which opens the settings), the rank area under it (which
// opens the leaderboard), and the bottom band with the help buttons. The lowest piece of
// each end carries the marker that tells the board's camera where it ends.
#include "engine/entity.h"
#include "engine/installer.h"

namespace app {

// Returns the bottom band, which a bottom banner lifts.
engine::Entity* BuildHud(engine::Installation& installation, engine::Entity* canvas);

}  // namespace app
