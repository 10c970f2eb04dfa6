#pragma once
// The game's one visual language, read from assets/config/style.json: the palette, corner
// radii, shadow, spacing and type sizes every screen is built with. The defaults here are the
// shipped sheet's, so a missing or damaged sheet still gives the same look.
#include <string>

#include "engine/math.h"
#include "engine/shape.h"

namespace Packs {

struct Style {
    // Palette. White text reads on every face and on the off switch, and dark text on the
    // panels, at a contrast of at least 4.5:1.
    engine::Color background{0.173f, 0.498f, 0.557f, 1};  // behind the board, at its top
    float backgroundShade = 0.45f;                        // how much darker it is at the bottom
    engine::Color band{0.071f, 0.231f, 0.278f, 1};        // the top band
    engine::Color rankArea{0.11f, 0.333f, 0.38f, 1};
    engine::Color panel{0.992f, 0.969f, 0.922f, 1};  // dialogs
    engine::Color inset{0.929f, 0.89f, 0.8f, 1};     // wells and rows inside a dialog
    engine::Color shade{0.02f, 0.063f, 0.102f, 0.62f};
    engine::Color text{1, 1, 1, 1};
    engine::Color darkText{0.169f, 0.188f, 0.251f, 1};
    engine::Color mutedText{0.361f, 0.38f, 0.439f, 1};
    engine::Color accent{1, 0.839f, 0.361f, 1};         // score, stars, highlights
    engine::Color primary{0.753f, 0.337f, 0.039f, 1};   // close, pause, settings
    engine::Color secondary{0.161f, 0.451f, 0.82f, 1};  // replay, helps, other choices
    engine::Color confirm{0.122f, 0.518f, 0.263f, 1};   // next, continue, the main way on
    engine::Color danger{0.8f, 0.2f, 0.22f, 1};         // badges, warnings
    engine::Color disabled{0.431f, 0.459f, 0.498f, 1};
    engine::Color shelf{0.051f, 0.161f, 0.2f, 1};  // the tray
    engine::Color slot{0.102f, 0.271f, 0.322f, 1};
    engine::Color switchOff{0.42f, 0.451f, 0.522f, 1};
    // Corner radii, canvas units (the tray's are world units).
    float panelRadius = 56;
    float buttonRadius = 34;
    float badgeRadius = 30;
    float trayRadius = 0.28f;
    float slotRadius = 0.16f;
    // The shadow under panels and buttons, and a button's depth.
    float shadowBlur = 44;
    float shadowOffset = 16;  // downwards
    float shadowAlpha = 0.40f;
    float buttonLip = 10;
    // Spacing, canvas units.
    float gap = 24;
    float padding = 48;
    // Type sizes, canvas units.
    int titleSize = 68;
    int headingSize = 56;
    int bodySize = 48;
    int buttonSize = 56;
    int smallSize = 38;
    int badgeSize = 40;

    // Overwrites what the sheet at `path` sets; false with `error` when it cannot be read.
    bool Load(const std::string& path, std::string& error);

    engine::Shape PanelShape() const;
    engine::Shape ButtonShape() const;
    engine::Shape BadgeShape() const;
    engine::Shape Rounded(float radius) const;
};

}  // namespace Packs
