#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/scenes/play_layout.h"

namespace {

using app::LayOutPlay;
using app::PlayLayout;
using engine::Rect;

// Touching edges (a board framed to the last unit) are no overlap.
bool Overlap(const Rect& a, const Rect& b) {
    const float e = 0.01f;
    return a.x + e < b.x + b.width && b.x + e < a.x + a.width && a.y + e < b.y + b.height &&
           b.y + e < a.y + a.height;
}

bool Inside(const Rect& r, engine::Vec2 canvas) {
    const float e = 0.01f;
    return r.x >= -e && r.y >= -e && r.x + r.width <= canvas.x + e &&
           r.y + r.height <= canvas.y + e;
}

// Every window shape from a tall phone to a wide monitor, with the smallest and the largest
// boards of the shipped maps (framed, padding included): the pieces stay apart and inside,
// and from 800 x 600 on a tile is at least 32 pixels and a button 44 pixels high. A help's
// count badge is part of it: it stays clear of the tray and of the next help.
TEST(PlayLayout, PiecesStayApartAndInsideAndLargeEnoughForEveryShape) {
    const std::vector<engine::Vec2> windows = {
        {450, 1050}, {540, 960},  {600, 800},   {800, 600},  {1000, 1000}, {1200, 1000},
        {960, 540},  {1280, 720}, {1920, 1080}, {2100, 900}, {2560, 1080}, {3440, 1440}};
    const std::vector<engine::Vec2> boards = {
        {8.1f, 3.8f}, {8.1f, 5.8f}, {9.6f, 11.8f}, {9.6f, 7.8f}, {8.1f, 11.8f}};
    for (engine::Vec2 px : windows) {
        // The canvas's scale follows the window as a 1080 x 1920 reference halfway between
        // its width and its height.
        const float f = std::sqrt(px.x / 1080 * px.y / 1920);
        const engine::Vec2 canvas = px / f;
        for (engine::Vec2 board : boards) {
            SCOPED_TRACE(testing::Message()
                         << px.x << "x" << px.y << " board " << board.x << "x" << board.y);
            app::PlayLayoutInput in;
            in.canvas = canvas;
            in.board = board;
            in.helps = 3;
            const PlayLayout l = LayOutPlay(in);
            ASSERT_EQ(l.helps.size(), 3u);
            const float middle = canvas.y - l.top - l.bottomBand;
            ASSERT_GT(middle, 0);
            const float u = l.tile;
            // Where the camera puts the framed board and where the tray stands.
            const Rect boardRect{canvas.x / 2 - board.x * u / 2,
                                 l.bottomBand + middle / 2 - board.y * u / 2, board.x * u,
                                 board.y * u};
            const float trayY = l.bottomBand - in.trayCentre * u;
            const Rect tray{canvas.x / 2 - in.trayWidth * u / 2, trayY - 1.35f * u / 2,
                            in.trayWidth * u, 1.35f * u};
            const Rect top{0, canvas.y - l.top, canvas.x, l.top};
            std::vector<Rect> pieces = {top, boardRect, tray};
            // A help counts with the badge standing out of its upper right corner.
            const float above = app::kBadgeAbove * l.helpScale;
            const float beside = app::kBadgeBeside * l.helpScale;
            for (const Rect& help : l.helps)
                pieces.push_back({help.x, help.y, help.width + beside, help.height + above});
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                EXPECT_TRUE(Inside(pieces[i], canvas)) << "piece " << i;
                for (std::size_t j = i + 1; j < pieces.size(); ++j)
                    EXPECT_FALSE(Overlap(pieces[i], pieces[j])) << "pieces " << i << " " << j;
            }
            if (px.x >= 800 && px.y >= 600) {
                EXPECT_GE(u * f, 32) << app::EnumName(l.arrangement);
                for (const Rect& help : l.helps)
                    EXPECT_GE(help.height * f, 44);
            }
        }
    }
}

TEST(PlayLayout, WideWindowsPutTheHelpsBesideTheTrayAndTallOnesBelowIt) {
    struct Case {
        engine::Vec2 px;
        PlayLayout::Arrangement want;
    } cases[] = {
        {{540, 960}, PlayLayout::Arrangement::Column},
        {{960, 540}, PlayLayout::Arrangement::Row},
        {{1920, 1080}, PlayLayout::Arrangement::Row},
    };
    for (const Case& c : cases) {
        const float f = std::sqrt(c.px.x / 1080 * c.px.y / 1920);
        app::PlayLayoutInput in;
        in.canvas = c.px / f;
        in.board = {9.6f, 11.8f};
        in.helps = 3;
        EXPECT_EQ(LayOutPlay(in).arrangement, c.want) << c.px.x << "x" << c.px.y;
    }
}

}  // namespace
