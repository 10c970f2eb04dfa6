#include "app/scenes/play_layout.h"

#include <algorithm>

namespace app {

namespace {

engine::Rect Centred(float x, float y, float w, float h) {
    return {x - w / 2, y - h / 2, w, h};
}

PlayLayout Column(const PlayLayoutInput& in) {
    const float w = in.canvas.x, h = in.canvas.y;
    const float below = kGap + kHelpHeight + kGap;  // the help buttons' row under the tray
    PlayLayout l;
    l.arrangement = PlayLayout::Arrangement::Column;
    l.topBar = kTopBar;
    // The band holds the tray (in world units, so it grows with the tiles) and the row below.
    l.tile = std::max(0.0f, std::min(in.canvas.x / in.board.x,
                                     (h - kTopBar - below) / (in.board.y + in.trayDepth)));
    l.bottomBand = in.trayDepth * l.tile + below;
    const int n = std::max(1, in.helps);
    const float bw = std::min(kHelpWidth, (w - static_cast<float>(n + 1) * kGap) / n);
    const float row = static_cast<float>(n) * bw + static_cast<float>(n - 1) * kGap;
    for (int i = 0; i < n; ++i)
        l.helps.push_back(Centred(w / 2 - row / 2 + bw / 2 + static_cast<float>(i) * (bw + kGap),
                                  kGap + kHelpHeight / 2, bw, kHelpHeight));
    return l;
}

PlayLayout Row(const PlayLayoutInput& in) {
    const float w = in.canvas.x, h = in.canvas.y;
    PlayLayout l;
    l.arrangement = PlayLayout::Arrangement::Row;
    l.topBar = kTopBar;
    // The first half of the helps stands left of the tray, the rest right of it.
    const int n = std::max(1, in.helps);
    const int left = (n + 1) / 2;
    const float side = static_cast<float>(left) * (kHelpWidth + kGap) + 2 * kGap;
    // The band is as deep as the tray, or as a button where the tiles are small.
    const float buttonBand = kHelpHeight + 2 * kGap;
    float byHeight = (h - kTopBar - kGap) / (in.board.y + in.trayDepth);
    if (in.trayDepth * byHeight + kGap < buttonBand)
        byHeight = (h - kTopBar - buttonBand) / in.board.y;
    // The tray and its helps on either side must fit across.
    const float byWidth = (w - 2 * side) / in.trayWidth;
    l.tile = std::max(0.0f, std::min({in.canvas.x / in.board.x, byHeight, byWidth}));
    l.bottomBand = std::max(in.trayDepth * l.tile + kGap, buttonBand);
    if (l.tile == byWidth && byWidth < in.canvas.x / in.board.x)
        l.bottomBand = std::max(l.bottomBand, h - kTopBar - l.tile * in.board.y);
    const float trayY = l.bottomBand - in.trayCentre * l.tile;
    const float y = std::clamp(trayY, kGap + kHelpHeight / 2, l.bottomBand - kHelpHeight / 2);
    // Two gaps beside the tray: a button's count badge stands out of its corner.
    const float edge = in.trayWidth * l.tile / 2 + 2 * kGap + kHelpWidth / 2;
    for (int i = 0; i < n; ++i) {
        const bool onLeft = i < left;
        const int away = onLeft ? left - 1 - i : i - left;  // places from the tray
        const float x = edge + static_cast<float>(away) * (kHelpWidth + kGap);
        l.helps.push_back(Centred(onLeft ? w / 2 - x : w / 2 + x, y, kHelpWidth, kHelpHeight));
    }
    return l;
}

}  // namespace

const char* EnumName(PlayLayout::Arrangement a) {
    return a == PlayLayout::Arrangement::Row ? "Row" : "Column";
}

PlayLayout LayOutPlay(const PlayLayoutInput& in) {
    PlayLayout column = Column(in), row = Row(in);
    // Whichever draws the tiles larger; a tie keeps the phone's column.
    return row.tile > column.tile * 1.001f ? row : column;
}

void PlayLayoutView::Update() {
    if (!canvas)
        return;
    PlayLayoutInput in;
    in.canvas = canvas->size();
    // A bottom banner lifts the band (FollowBannerRoom); the layout takes what is above it.
    const float lift = bottomBand ? bottomBand->anchoredPosition.y : 0;
    in.canvas.y -= lift;
    in.trayWidth = trayWidth;
    in.trayDepth = trayDepth;
    in.trayCentre = trayCentre;
    in.helps = static_cast<int>(helps.size());
    engine::Vec2 framed;
    if (framedBoard && framedBoard(framed) && framed.x > 0 && framed.y > 0)
        in.board = framed;
    if (_applied && in.canvas == _lastInput.canvas && in.board == _lastInput.board)
        return;
    _lastInput = in;
    _applied = true;
    _layout = LayOutPlay(in);
    Apply(_layout);
    canvas->Layout();
}

void PlayLayoutView::Apply(const PlayLayout& l) {
    if (topBand) {
        topBand->anchorMin = {0, 1};
        topBand->anchorMax = {1, 1};
        topBand->pivot = {0.5f, 1};
        topBand->sizeDelta = {0, l.topBar};
        topBand->anchoredPosition = {0, 0};
    }
    if (bottomBand) {
        bottomBand->anchorMin = {0, 0};
        bottomBand->anchorMax = {1, 0};
        bottomBand->pivot = {0.5f, 0};
        bottomBand->sizeDelta = {0, l.bottomBand};
        bottomBand->anchoredPosition.x = 0;
    }
    // The buttons sit in the bottom band, whose lower-left corner is the canvas's.
    for (std::size_t i = 0; i < helps.size() && i < l.helps.size(); ++i) {
        engine::RectTransform* rt = helps[i];
        const engine::Rect& r = l.helps[i];
        if (!rt)
            continue;
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0.5f, 0.5f};
        rt->sizeDelta = {r.width, r.height};
        rt->anchoredPosition = r.Center();
    }
}

}  // namespace app
