#pragma once
// The look the game puts on its boards: tiles and tray tiles play the animations behind
// their animator triggers, the board lies on a background darkening towards the bottom, the
// tray stands on a rounded shelf with a sunken place for each slot, and the tutorial's hand
// shows its picture, pulsing gently.
#include "board/board_template.h"
#include "engine/render.h"
#include "screens/style.h"

namespace GameComponents {

BoardLook ShippedBoardLook(const BoardConfig& config, engine::Sprite* handPicture,
                           const Packs::Style& style);

// The tray's shelf, world units: what the tray takes on the screen.
engine::Vec2 TrayShelfSize(const BoardConfig& config);

}  // namespace GameComponents
