/*
 * Checks a single tile on the board: how it answers the pointer, how it shares its material, and
 * how its colour fades. Tests start a board from a small map, press at screen points worked out
 * from world positions, and read the tile's animation triggers, particles and property block. The
 * stacked map gives a covered tile and a free one; tapping the upper tile frees the lower.
 */
#include <gtest/gtest.h>

#include "board/material_cache.h"
#include "board_fixture.h"

using namespace GameComponents;
using board_testing::BoardTest;
using board_testing::LevelTable;
using board_testing::MapText;
using board_testing::RowMap;

namespace {

// Tile 0 covers tile 1; tile 2 stands alone.
std::string StackMap() {
    // The lower z brings tile 0 nearer to the camera, and its x of 30 leaves a strip of tile 1
    // uncovered on the left.
    return MapText({{30, 0, -100}, {0, 0, 0}, {400, 0, 0}});
}

TEST_F(BoardTest, PressOnCoveredTilePlaysWrongClickOnly) {
    StartBoard(LevelTable({{1, 1}}), {StackMap()});
    // The covered tile sticks out on the left; press there, where only it lies.
    IconCellView* covered = Tile(1);
    ASSERT_FALSE(covered->CanCollect());
    engine::Vec3 w = covered->GetWorldPosition();
    engine::Vec2 at = ScreenOf(engine::Vec3{w.x - 0.4f, w.y, w.z});
    // Where the pointer is let go makes no difference: a covered tile answers the press alone, so
    // neither Release nor CancelTouch joins its history.
    for (bool inside : {true, false}) {
        backend.Press(at);
        backend.Release(inside ? at : ScreenOf(engine::Vec3{5, 5, 0}));
    }
    EXPECT_EQ(covered->cellAnim->triggerHistory(),
              (std::vector<std::string>{"FadeIn", "WrongClick", "WrongClick"}));
    EXPECT_TRUE(covered->Showing());
    EXPECT_TRUE(tray->IsEmpty());
}

TEST_F(BoardTest, PressOnStackReachesOnlyTheTopTile) {
    StartBoard(LevelTable({{1, 1}}), {StackMap()});
    IconCellView* top = Tile(0);
    IconCellView* covered = Tile(1);
    Press(covered);  // the pointer is over both; the nearer one takes it
    EXPECT_TRUE(top->Touching());
    EXPECT_EQ(covered->cellAnim->TriggerCount("WrongClick"), 0);
    EXPECT_TRUE(top->cellAnim->GetBool("Holding"));
    EXPECT_TRUE(top->ps->isPlaying());
    Release(covered);
    EXPECT_FALSE(top->Showing());
    EXPECT_EQ(top->cellAnim->TriggerCount("Release"), 1);
    EXPECT_FALSE(top->cellAnim->GetBool("Holding"));
    EXPECT_EQ(tray->GetListCellInTray().size(), 1u);
}

TEST_F(BoardTest, ReleaseOutsideCancelsWithoutCollecting) {
    StartBoard(LevelTable({{1, 1}}), {RowMap(3)});
    IconCellView* tile = Tile(0);
    int requests = 0;
    // The subscription is kept in a local so that it lasts through the press and the release.
    auto counting = tile->OnRequestCollect().Subscribe([&requests] { ++requests; });
    Press(tile);
    backend.Release(ScreenOf(engine::Vec3{tile->GetWorldPosition().x + 1, 0, 0}));
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(tile->cellAnim->TriggerCount("CancelTouch"), 1);
    EXPECT_FALSE(tile->Touching());
    EXPECT_TRUE(tile->Showing());
    EXPECT_FALSE(tile->ps->isPlaying());
}

TEST_F(BoardTest, TilesOfOneTextureShareAMaterialWithTheirOwnRectangles) {
    StartBoard(LevelTable({{1, 3}}), {RowMap(3)});
    SetIcons({0, 1, 5});
    EXPECT_EQ(Tile(0)->SharedMaterial(), Tile(2)->SharedMaterial());
    EXPECT_EQ(assets.materialCache->CachedCount(), 1u);
    EXPECT_EQ(Tile(0)->SharedMaterial()->properties().GetTexture("_MainTex"), texture);
    // The rectangle is set per renderer in its property block. Written to the shared material, it
    // would change the picture of the other tiles too.
    auto minMax = [](IconCellView* t) { return t->view->propertyBlock().GetVector("_MinMax"); };
    EXPECT_NE(minMax(Tile(0)), minMax(Tile(1)));
    EXPECT_EQ(minMax(Tile(1)), (engine::Vec4{0.25f, 0, 0.5f, 0.25f}));
    EXPECT_EQ(Tile(0)->view->propertyBlock().GetInt("_DefaultIconSize"), 256);
}

TEST_F(BoardTest, DownScaleFactorFollowsPixelsPerUnit) {
    StartBoard(LevelTable({{1, 1}}), {RowMap(3)});
    Cam()->SetOrthographicSize(5);
    world.screen = {1080, 1920, {0, 0, 1080, 1920}};
    // A view 10 units high on 1920 pixels gives 192 pixels per unit, and 192 / 256 = 0.75. At size
    // 1 it is 960 pixels, a ratio of 3.75, which is cut to 1.
    EXPECT_FLOAT_EQ(Tile(0)->DownScaleFactor(), 0.75f);
    Cam()->SetOrthographicSize(1);
    EXPECT_FLOAT_EQ(Tile(0)->DownScaleFactor(), 1.0f) << "clamped";
    // The factor follows the camera when asked for; Setup writes it to the property block.
    Tile(0)->Setup();
    EXPECT_FLOAT_EQ(Tile(0)->view->propertyBlock().GetFloat("_DownScaleFactor"), 1.0f);
}

TEST_F(BoardTest, ColourFadesFromWhiteToStateOverSixTenths) {
    // Colours are set before the board starts, because the fade begins as the tiles are generated.
    config.colorActive = {1, 1, 1, 1};
    config.colorInactive = {0.2f, 0.4f, 0.6f, 1};
    StartBoard(LevelTable({{1, 1}}), {StackMap()});
    IconCellView* covered = Tile(1);
    auto colour = [&] { return covered->view->propertyBlock().GetColor("_Color"); };
    backend.Step();  // the task started at generation; its first frame writes white
    EXPECT_FLOAT_EQ(colour().r, 1.0f) << "first frame of the fade writes white";
    backend.RunSeconds(0.3f);
    // Halfway through 0.6 s, red is halfway from 1 to 0.2. The tolerance of 0.03 covers a frame of
    // 1/60 s, which moves it by about 0.022.
    EXPECT_NEAR(colour().r, 0.6f, 0.03f);
    backend.RunSeconds(0.5f);
    EXPECT_NEAR(colour().r, 0.2f, 0.03f);
    EXPECT_NEAR(colour().b, 0.6f, 0.03f);

    // Freed: fades back to the active colour, starting from the previous target.
    TapTile(Tile(0));
    backend.RunSeconds(0.1f);
    // After 0.1 s red is near 0.2 + 0.8 / 6 = 0.33. A fade that began again from white would be
    // far above 0.4.
    EXPECT_LT(colour().r, 0.4f);
    backend.RunSeconds(0.7f);
    EXPECT_NEAR(colour().r, 1.0f, 0.03f);
}

// However long the frames, a fade ends on its colour exactly: slow ones must not leave a
// tile part way (or still white, where one frame outlasts the whole fade).
TEST_F(BoardTest, ColourFadeEndsOnItsColourWhateverTheFramesLength) {
    config.colorActive = {1, 1, 1, 1};
    config.colorInactive = {0.2f, 0.4f, 0.6f, 1};
    StartBoard(LevelTable({{1, 1}}), {StackMap()});
    IconCellView* covered = Tile(1);
    auto colour = [&] { return covered->view->propertyBlock().GetColor("_Color"); };
    backend.Step();
    // One such frame is longer than the 0.6 s fade, so the end colour has to be written even
    // though no frame falls inside it.
    for (int i = 0; i < 4; ++i)
        world.Step(0.7f, 0.7f);
    EXPECT_FLOAT_EQ(colour().r, 0.2f);
    EXPECT_FLOAT_EQ(colour().g, 0.4f);
    EXPECT_FLOAT_EQ(colour().b, 0.6f);
}

}  // namespace
