#pragma once
// Where the in-play interface goes for a window of any shape. The board camera fits the board
// between the top bar and the bottom band; this picks the band sizes so that the camera's fit,
// the tray under the board and the help buttons come out side by side without overlap, and
// picks the arrangement that draws the tiles largest:
//
//   Column  top bar / rank area / board / tray / the help buttons in a row (tall windows)
//   Row     top bar with the rank area in it / board / helps, tray, helps in one row (wide
//           windows use their width)
//
// All lengths are canvas units; a world unit (one tile) is `tile` canvas units.
#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ui.h"

namespace app {

struct PlayLayoutInput {
    engine::Vec2 canvas{1080, 1920};  // the interface canvas's size
    engine::Vec2 board{8.1f, 9.0f};   // the framed board, world units (padding included)
    float trayWidth = 7.65f;          // the tray's shelf, world units
    float trayDepth = 1.425f;         // band top to the shelf's lower edge, world units
    float trayCentre = 0.75f;         // band top to the tray's centre line, world units
    int helps = 2;                    // help buttons in the bottom band
};

// Canvas units of the fixed pieces.
inline constexpr float kTopBar = 170;
inline constexpr float kTopButton = 140;
inline constexpr float kRankWidth = 1080;  // the rank area's two rows side by side
inline constexpr float kRankHeight = 150;
inline constexpr float kLabelWidth = 380;  // the level and the score, in a row's top bar
inline constexpr float kHelpWidth = 280;
inline constexpr float kHelpHeight = 120;
inline constexpr float kGap = 24;
// How far a help button's count badge stands out of its upper right corner, at full size:
// above the button, and beside it.
inline constexpr float kBadgeAbove = 30;
inline constexpr float kBadgeBeside = 12;
// A row's help buttons may be drawn this much smaller: still 44 pixels high at 800 x 600.
inline constexpr float kSmallHelp = 0.8f;

struct PlayLayout {
    enum class Arrangement { Column, Row };
    Arrangement arrangement = Arrangement::Column;
    float tile = 0;    // canvas units per world unit, as the camera will fit it
    float topBar = 0;  // height of the top bar, at the canvas's top
    // The rank area: in the top bar's row (Row, when it fits) or under the bar, drawn at
    // `rankScale` of its size where the window is narrow.
    bool rankInBar = false;
    float rankScale = 1;
    float top = 0;         // all that stands above the board: the bar and, under it, the rank area
    float bottomBand = 0;  // height of the band under the board, at the canvas's bottom
    float helpScale = 1;   // the help buttons are drawn at this scale
    std::vector<engine::Rect> helps;  // canvas rectangles, origin at the lower-left, in order
};

PlayLayout LayOutPlay(const PlayLayoutInput& in);
const char* EnumName(PlayLayout::Arrangement a);

// Applies LayOutPlay to the HUD each frame the window or the board changes.
class PlayLayoutView : public engine::Component {
  public:
    engine::Canvas* canvas = nullptr;
    engine::RectTransform* topBand = nullptr;
    engine::RectTransform* rankArea = nullptr;
    engine::RectTransform* levelLabel = nullptr;
    engine::RectTransform* scoreLabel = nullptr;
    engine::RectTransform* bottomBand = nullptr;
    std::vector<engine::RectTransform*> helps;  // left to right
    // The framed board of the live board, or nothing before one is built.
    std::function<bool(engine::Vec2& framed)> framedBoard;
    float trayWidth = 7.65f;
    float trayDepth = 1.425f;
    float trayCentre = 0.75f;

    const PlayLayout& current() const { return _layout; }

  protected:
    void Update() override;

  private:
    void Apply(const PlayLayout& layout);
    PlayLayoutInput _lastInput{};
    bool _applied = false;
    PlayLayout _layout;
};

}  // namespace app
