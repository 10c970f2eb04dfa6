#include <gtest/gtest.h>

#include <vector>

#include "engine/draw_list.h"

using engine::DrawColor;
using engine::DrawList;
using engine::DrawPoint;
using engine::DrawRect;

namespace {

constexpr DrawColor kWhite{255, 255, 255, 255};
constexpr DrawColor kHalf{255, 255, 255, 128};

// A quad of half-transparent white (so it is triangles, not an opaque fill) at x, y.
void Square(DrawList& list, float x, float y, float side = 10,
            const engine::DrawTexture* t = nullptr) {
    const DrawPoint p[4] = {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
    const DrawPoint uv[4] = {};
    list.Quad(t, p, uv, kHalf);
}

DrawList Frame(const std::vector<DrawPoint>& squares) {
    DrawList list;
    list.SetClip({0, 0, 200, 200});
    // The background is the same in every frame, so it must not show up as a change.
    list.FillRect({0, 0, 200, 200}, kWhite);
    engine::DrawTexture texture;
    texture.id = 7;
    // A texture between squares keeps each in a batch of its own, as tiles and icons do.
    for (DrawPoint at : squares) {
        Square(list, at.x, at.y, 10, &texture);
        // The smaller square lies inside the larger one, from 2 to 6 units in, so it adds no area
        // of its own to a change.
        Square(list, at.x + 2, at.y + 2, 4);
    }
    return list;
}

bool Covers(const std::vector<DrawRect>& rects, int x, int y) {
    for (const DrawRect& r : rects)
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h)
            return true;
    return false;
}

TEST(DrawListTest, EqualFramesChangeNothing) {
    EXPECT_TRUE(Frame({{10, 10}, {50, 50}}).ChangedSince(Frame({{10, 10}, {50, 50}})).empty());
}

// Whatever changed between two frames lies inside the rectangles; what did not stays out.
TEST(DrawListTest, ChangedRectanglesHoldWhatMovedCameOrWent) {
    struct Case {
        const char* name;
        std::vector<DrawPoint> before, after;
        std::vector<DrawPoint> changed, unchanged;  // points that must be in or out
    };
    const Case cases[] = {
        {"a square moved",
         {{10, 10}, {100, 100}},
         {{30, 10}, {100, 100}},
         {{15, 15}, {35, 15}},
         {{105, 105}, {150, 20}}},
        {"a square went", {{10, 10}, {100, 100}}, {{10, 10}}, {{105, 105}}, {{15, 15}}},
        {"a square came", {{10, 10}}, {{10, 10}, {100, 100}}, {{105, 105}}, {{15, 15}}},
        // What comes after a square that came or went in the middle stays as it was.
        {"a square in the middle went",
         {{10, 10}, {60, 60}, {150, 150}},
         {{10, 10}, {150, 150}},
         {{65, 65}},
         {{15, 15}, {155, 155}}},
        {"a square in the middle came",
         {{10, 10}, {150, 150}},
         {{10, 10}, {60, 60}, {150, 150}},
         {{65, 65}},
         {{15, 15}, {155, 155}}},
        {"two apart stay apart",
         {{10, 10}, {150, 150}},
         {{12, 10}, {152, 150}},
         {{15, 15}, {155, 155}},
         {{80, 80}}},
    };
    for (const Case& c : cases) {
        const auto rects = Frame(c.after).ChangedSince(Frame(c.before));
        EXPECT_FALSE(rects.empty()) << c.name;
        for (DrawPoint p : c.changed)
            EXPECT_TRUE(Covers(rects, static_cast<int>(p.x), static_cast<int>(p.y)))
                << c.name << " misses " << p.x << "," << p.y;
        for (DrawPoint p : c.unchanged)
            EXPECT_FALSE(Covers(rects, static_cast<int>(p.x), static_cast<int>(p.y)))
                << c.name << " takes in " << p.x << "," << p.y;
    }
}

TEST(DrawListTest, OverlappingChangesMergeAndTooManyJoinTheNearest) {
    // Two moves whose rectangles overlap give one rectangle.
    auto merged = Frame({{10, 10}, {16, 10}}).ChangedSince(Frame({{12, 10}, {18, 10}}));
    ASSERT_EQ(merged.size(), 1u);
    std::vector<DrawPoint> before, after;
    for (int i = 0; i < 10; ++i) {
        before.push_back({static_cast<float>(i * 20), 0});
        after.push_back({static_cast<float>(i * 20), 5});
    }
    auto many = Frame(after).ChangedSince(Frame(before), 4);
    ASSERT_EQ(many.size(), 4u);
    for (const DrawPoint& p : after)
        EXPECT_TRUE(Covers(many, static_cast<int>(p.x) + 5, static_cast<int>(p.y) + 5));
    // Changes in two far corners stay two rectangles, not one over everything between.
    before = {{0, 0}, {20, 0}, {180, 180}, {160, 180}};
    after = {{0, 5}, {20, 5}, {180, 185}, {160, 185}};
    auto corners = Frame(after).ChangedSince(Frame(before), 2);
    ASSERT_EQ(corners.size(), 2u);
    EXPECT_FALSE(Covers(corners, 100, 100));
}

// Shapes of one texture drawn one after another share a batch; when one of them moves, the
// others (before and after it) are not taken in.
TEST(DrawListTest, OneShapeMovingInASharedBatchChangesOnlyItself) {
    auto row = [](float movedY) {
        DrawList list;
        list.SetClip({0, 0, 200, 200});
        for (int i = 0; i < 5; ++i)
            Square(list, static_cast<float>(i * 40), i == 2 ? movedY : 0);
        return list;
    };
    const DrawList before = row(0), after = row(30);
    ASSERT_EQ(after.batchCount(), 1u);
    const auto rects = after.ChangedSince(before);
    EXPECT_TRUE(Covers(rects, 85, 5) && Covers(rects, 85, 35));
    EXPECT_FALSE(Covers(rects, 5, 5));
    EXPECT_FALSE(Covers(rects, 165, 5));
}

TEST(DrawListTest, ChangesStayInsideTheClip) {
    DrawList a, b;
    a.SetClip({0, 0, 50, 50});
    b.SetClip({0, 0, 50, 50});
    // The squares reach to 70 and 75, well past the clip at 50, so rectangles that ignored the
    // clip would fail the checks below.
    Square(a, 40, 40, 30);
    Square(b, 45, 45, 30);
    auto rects = b.ChangedSince(a);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_LE(rects[0].x + rects[0].w, 50);
    EXPECT_LE(rects[0].y + rects[0].h, 50);
}

}  // namespace
