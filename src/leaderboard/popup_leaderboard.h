#pragma once
// The leaderboard dialog; its pieces do the work.
#include "screens/popup.h"

namespace Packs {

class PopupLeaderboard : public Popup {};

}  // namespace Packs
