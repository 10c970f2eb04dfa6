#include "app/scenes/play_layout.h"

#include <algorithm>
#include <tuple>

#include "engine/transform.h"

namespace app {

namespace {

engine::Rect Centred(float x, float y, float w, float h) {
    return {x - w / 2, y - h / 2, w, h};
}

// The rank area under the bar, as wide as the window allows.
void RankUnderBar(float w, PlayLayout& l) {
    l.rankInBar = false;
    l.rankScale = std::min(1.0f, w / kRankWidth);
    l.top = kTopBar + kRankHeight * l.rankScale;
}

PlayLayout Column(const PlayLayoutInput& in) {
    const float w = in.canvas.x, h = in.canvas.y;
    // The help buttons' row under the tray, their badges clear of the tray and of each other.
    const float below = kGap + kHelpHeight + kBadgeAbove + kGap / 2;
    const float apart = kGap + kBadgeBeside;
    PlayLayout l;
    l.arrangement = PlayLayout::Arrangement::Column;
    l.topBar = kTopBar;
    RankUnderBar(w, l);
    // The band holds the tray (in world units, so it grows with the tiles) and the row below.
    l.tile = std::max(0.0f, std::min(in.canvas.x / in.board.x,
                                     (h - l.top - below) / (in.board.y + in.trayDepth)));
    l.bottomBand = in.trayDepth * l.tile + below;
    const int n = std::max(1, in.helps);
    const float bw =
        std::min(kHelpWidth, (w - 2 * kGap - kBadgeBeside - static_cast<float>(n - 1) * apart) / n);
    // Centred with the last badge: the row and what stands out of its right end.
    const float row = static_cast<float>(n) * bw + static_cast<float>(n - 1) * apart + kBadgeBeside;
    for (int i = 0; i < n; ++i)
        l.helps.push_back(Centred(w / 2 - row / 2 + bw / 2 + static_cast<float>(i) * (bw + apart),
                                  kGap + kHelpHeight / 2, bw, kHelpHeight));
    return l;
}

// `scale` draws the help buttons smaller, so that the tray and its helps fit across.
PlayLayout Row(const PlayLayoutInput& in, float scale) {
    const float w = in.canvas.x, h = in.canvas.y;
    const float bw = kHelpWidth * scale, bh = kHelpHeight * scale, badge = kBadgeAbove * scale;
    PlayLayout l;
    l.helpScale = scale;
    l.arrangement = PlayLayout::Arrangement::Row;
    l.topBar = kTopBar;
    // The bar's row: pause, level and score, the rank area, settings.
    const float room = w - 2 * (kTopButton + 2 * kGap) - kLabelWidth - kGap;
    if (room >= 0.6f * kRankWidth) {
        l.rankInBar = true;
        l.rankScale = std::min(1.0f, room / kRankWidth);
        l.top = kTopBar;
    } else {
        RankUnderBar(w, l);
    }
    // The first half of the helps stands left of the tray, the rest right of it.
    const int n = std::max(1, in.helps);
    const int left = (n + 1) / 2;
    const float side = static_cast<float>(left) * (bw + kGap) + 2 * kGap;
    // The band is as deep as the tray, or as a button and its badge where the tiles are small.
    const float buttonBand = bh + kGap + std::max(kGap, badge);
    float byHeight = (h - l.top - kGap) / (in.board.y + in.trayDepth);
    if (in.trayDepth * byHeight + kGap < buttonBand)
        byHeight = (h - l.top - buttonBand) / in.board.y;
    // The tray and its helps on either side must fit across.
    const float byWidth = (w - 2 * side) / in.trayWidth;
    l.tile = std::max(0.0f, std::min({in.canvas.x / in.board.x, byHeight, byWidth}));
    l.bottomBand = std::max(in.trayDepth * l.tile + kGap, buttonBand);
    if (l.tile == byWidth && byWidth < in.canvas.x / in.board.x)
        l.bottomBand = std::max(l.bottomBand, h - l.top - l.tile * in.board.y);
    const float trayY = l.bottomBand - in.trayCentre * l.tile;
    const float y = std::clamp(trayY, kGap + bh / 2, l.bottomBand - bh / 2 - badge);
    // Two gaps beside the tray: a button's count badge stands out of its corner.
    const float edge = in.trayWidth * l.tile / 2 + 2 * kGap + bw / 2;
    for (int i = 0; i < n; ++i) {
        const bool onLeft = i < left;
        const int away = onLeft ? left - 1 - i : i - left;  // places from the tray
        const float x = edge + static_cast<float>(away) * (bw + kGap);
        l.helps.push_back(Centred(onLeft ? w / 2 - x : w / 2 + x, y, bw, bh));
    }
    return l;
}

}  // namespace

const char* EnumName(PlayLayout::Arrangement a) {
    return a == PlayLayout::Arrangement::Row ? "Row" : "Column";
}

PlayLayout LayOutPlay(const PlayLayoutInput& in) {
    // Whichever draws the tiles larger; a tie keeps the phone's column, and full-size buttons.
    PlayLayout best = Column(in);
    for (float scale : {1.0f, kSmallHelp}) {
        PlayLayout row = Row(in, scale);
        if (row.tile > best.tile * 1.001f)
            best = row;
    }
    return best;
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
    if (rankArea) {
        const float s = l.rankScale;
        rankArea->anchorMin = rankArea->anchorMax = {l.rankInBar ? 1.0f : 0.5f, 1};
        rankArea->pivot = {l.rankInBar ? 1.0f : 0.5f, l.rankInBar ? 0.0f : 1.0f};
        // Under the bar it spans the window at its scale; in the bar it stands on the bar's
        // lower edge, left of the settings.
        rankArea->sizeDelta = {l.rankInBar ? kRankWidth : canvas->size().x / s, kRankHeight};
        rankArea->anchoredPosition = l.rankInBar ? engine::Vec2{-(kTopButton + 2 * kGap), -l.topBar}
                                                 : engine::Vec2{0, -l.topBar};
        rankArea->transform().SetLocalScale({s, s, 1});
    }
    // In a row's bar the level and the score stand left, beside the pause button.
    for (auto [rt, low, high] :
         {std::tuple{levelLabel, 0.35f, 1.0f}, std::tuple{scoreLabel, 0.0f, 0.4f}}) {
        if (!rt)
            continue;
        if (l.rankInBar) {
            rt->anchorMin = {0, low};
            rt->anchorMax = {0, high};
            rt->pivot = {0, 0.5f};
            rt->sizeDelta = {kLabelWidth, 0};
            rt->anchoredPosition = {kTopButton + 2 * kGap, 0};
        } else {
            rt->anchorMin = {0.25f, low};
            rt->anchorMax = {0.75f, high};
            rt->pivot = {0.5f, 0.5f};
            rt->sizeDelta = {0, 0};
            rt->anchoredPosition = {0, 0};
        }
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
        // Drawn at the layout's scale, label and count badge alike.
        rt->sizeDelta = {r.width / l.helpScale, r.height / l.helpScale};
        rt->anchoredPosition = r.Center();
        rt->transform().SetLocalScale({l.helpScale, l.helpScale, 1});
    }
}

}  // namespace app
