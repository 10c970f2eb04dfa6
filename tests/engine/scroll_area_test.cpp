/*
 * Drives a vertical scroll area with simulated drags, wheel turns and direct writes, and reads
 * where its content comes to rest. The fixture builds canvas, viewport and content and counts the
 * area's move announcements; the tests then feed input through the backend or world.input and step
 * frames. The last tests cover clicks on a row inside the area and the clipping done by nested
 * masks.
 */
#include <gtest/gtest.h>

#include "engine/entity.h"
#include "engine/scroll_area.h"
#include "engine/ui.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// A 600 x 1000 viewport whose top edge sits at y 1460 (reference screen, scale 1) over a
// content 3000 tall, anchored at the viewport's top.
class ScrollAreaTest : public testing_support::EngineTest {
  protected:
    ScrollAreaTest() {
        Entity* canvasEntity = world.CreateEntity("Canvas");
        canvasEntity->AddComponent<Canvas>();
        world.CreateEntity("EventSystem")->AddComponent<EventSystem>();
        Entity* view = world.CreateEntity("Viewport", canvasEntity);
        viewport = view->AddComponent<RectTransform>();
        // A pivot at the top with an offset of 500 from the screen's middle, 960, puts the top
        // edge at 1460; the view spans x 240 to 840 and y 460 to 1460.
        viewport->pivot = {0.5f, 1};
        viewport->sizeDelta = {600, 1000};
        viewport->anchoredPosition = {0, 500};
        // Invisible, but it gives presses something to hit where the content has no graphic of its
        // own.
        view->AddComponent<Image>()->SetColor(Color::Clear());
        view->AddComponent<RectMask>();
        Entity* c = world.CreateEntity("Content", view);
        content = c->AddComponent<RectTransform>();
        content->anchorMin = content->anchorMax = {0.5f, 1};
        content->pivot = {0.5f, 1};
        content->sizeDelta = {600, 3000};
        area = view->AddComponent<ScrollArea>();
        area->content = content;
        area->onMoved.AddListener([this](Vec2) { ++moves; });
        backend.Step();
        // Drops whatever the first frame announced while the area settled, so tests count their
        // own moves.
        moves = 0;
    }
    // A press, moves of `step` pixels a frame, and a release, like a finger.
    void Drag(Vec2 from, Vec2 by, int frames) {
        backend.Press(from);
        for (int i = 1; i <= frames; ++i) {
            // Computed from the start instead of added up, so rounding does not build up and the
            // last move equals the release point. For 300 pixels in 10 frames it advances 30 a
            // frame.
            backend.Move(from + by * (static_cast<float>(i) / static_cast<float>(frames)));
            backend.Step();
        }
        backend.Release(from + by);
    }
    // 0 shows the top of the content; 2000, the 3000 of content less the 1000 of view, shows its
    // end.
    float Top() const { return content->anchoredPosition.y; }

    RectTransform* viewport = nullptr;
    RectTransform* content = nullptr;
    ScrollArea* area = nullptr;
    int moves = 0;
};

TEST_F(ScrollAreaTest, DragMovesTheContentWithThePointerAndHoldsItAtBothEnds) {
    area->inertia = false;
    Drag({540, 800}, {0, 300}, 10);
    EXPECT_NEAR(Top(), 300, 0.01f) << "dragging up shows what lies below";
    EXPECT_GT(moves, 5) << "every step of the drag is announced";
    Drag({540, 1300}, {0, -900}, 10);
    EXPECT_NEAR(Top(), 0, 0.01f) << "no gap above the first row";
    Drag({540, 500}, {0, 900}, 5);
    Drag({540, 500}, {0, 900}, 5);
    Drag({540, 500}, {0, 900}, 5);
    EXPECT_NEAR(Top(), 2000, 0.01f) << "no gap below the last row";
    EXPECT_NEAR(area->normalizedPosition().y, 0, 1e-4f);
    Drag({540, 800}, {300, 0}, 5);
    EXPECT_EQ(content->anchoredPosition.x, 0) << "a vertical area does not move sideways";
}

TEST_F(ScrollAreaTest, AFlungContentGlidesOnSlowsDownAndStopsAtTheEnd) {
    Drag({540, 600}, {0, 400}, 4);
    float released = Top();
    EXPECT_GT(area->velocity().y, 0);
    backend.RunFrames(10);
    EXPECT_GT(Top(), released + 50) << "the content glides on after the release";
    backend.RunSeconds(8);
    // Compared exactly, so the glide has to end in a true stop and not in a creep too slow to see.
    EXPECT_EQ(area->velocity().y, 0) << "and comes to rest";
    float rest = Top();
    backend.RunFrames(5);
    EXPECT_EQ(Top(), rest);
    for (int i = 0; i < 6; ++i) {
        Drag({540, 500}, {0, 800}, 2);
        backend.RunFrames(2);
    }
    backend.RunSeconds(5);
    EXPECT_NEAR(Top(), 2000, 0.01f) << "a glide stops at the end, not beyond";
}

TEST_F(ScrollAreaTest, TheWheelMovesByItsSensitivityAwayFromThePlayerShowingWhatIsAbove) {
    area->scrollSensitivity = 100;
    world.input.Move({540, 900});
    world.input.Scroll({0, -3});
    backend.Step();
    EXPECT_NEAR(Top(), 300, 0.01f) << "turning towards the player goes down the list";
    world.input.Scroll({0, 1});
    backend.Step();
    EXPECT_NEAR(Top(), 200, 0.01f);
    world.input.Scroll({0, 10});
    backend.Step();
    EXPECT_NEAR(Top(), 0, 0.01f);
    world.input.Move({20, 900});  // outside the viewport
    // The content is at 0 and could go down, so a wheel turn taken by mistake would show as 300.
    world.input.Scroll({0, -3});
    backend.Step();
    EXPECT_NEAR(Top(), 0, 0.01f) << "the wheel scrolls what is under the pointer";
}

TEST_F(ScrollAreaTest, MovesByOthersAreAnnouncedAndPulledBackInside) {
    // Writes past the end without going through the area, which has to notice it in its next
    // frame.
    content->anchoredPosition = {0, 2500};
    backend.Step();
    EXPECT_NEAR(Top(), 2000, 0.01f);
    EXPECT_GE(moves, 1);
    moves = 0;
    content->sizeDelta.y = 500;  // shorter than the view: it rests at the top
    backend.Step();
    EXPECT_NEAR(Top(), 0, 0.01f);
    EXPECT_GE(moves, 1);
    moves = 0;
    backend.RunFrames(3);
    EXPECT_EQ(moves, 0) << "a still content is not announced";
}

// Handles clicks and no drags, so a drag begun on its entity is left to the ScrollArea above it.
class Clicks : public Component, public IPointerClickHandler {
  public:
    int clicks = 0;
    void OnPointerClick(const PointerEventData&) override { ++clicks; }
};

TEST_F(ScrollAreaTest, ADragIsNotAClickButATapIs) {
    Entity* row = world.CreateEntity("Row", content->entity());
    auto* rt = row->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.5f, 1};
    rt->sizeDelta = {600, 3000};
    rt->pivot = {0.5f, 1};
    row->AddComponent<Image>();
    auto* clicks = row->AddComponent<Clicks>();
    backend.Step();
    Drag({540, 800}, {0, 200}, 5);
    EXPECT_EQ(clicks->clicks, 0);
    EXPECT_GT(Top(), 100) << "the drag began on the row and still moved the area";
    // Lets the glide end, so the tap lands on still content; the row fills the whole content and
    // is under the pointer at whatever position that leaves.
    backend.RunSeconds(3);
    backend.Tap({540, 800});
    EXPECT_EQ(clicks->clicks, 1);
    backend.Press({540, 800});
    backend.Move({540, 805});  // within the drag threshold
    backend.Step();
    backend.Release({540, 805});
    EXPECT_EQ(clicks->clicks, 2) << "a press that wobbles a little is still a tap";
}

TEST_F(ScrollAreaTest, MasksCutPressesAndNestedMasksMeet) {
    Entity* row = world.CreateEntity("Tall", content->entity());
    auto* rt = row->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.5f, 1};
    rt->pivot = {0.5f, 1};
    rt->sizeDelta = {500, 1400};  // reaches 400 below the viewport
    auto* image = row->AddComponent<Image>();
    Entity* inner = world.CreateEntity("Inner", row);
    auto* innerRect = inner->AddComponent<RectTransform>();
    innerRect->Stretch();
    inner->AddComponent<RectMask>();
    Entity* leaf = world.CreateEntity("Leaf", inner);
    leaf->AddComponent<RectTransform>()->sizeDelta = {800, 100};
    backend.Step();
    auto* events = world.eventSystem();
    EXPECT_EQ(events->RaycastTop({540, 600}), image) << "inside the viewport";
    EXPECT_NE(events->RaycastTop({540, 300}), image) << "the row's part below the viewport";
    Rect clip;
    // The viewport gives x 240 to 840 and y 460 to 1460, the inner mask x 290 to 790 and y 60 to
    // 1460; they meet in 500 by 1000 from (290, 460). The leaf's own width of 800 plays no part.
    ASSERT_TRUE(ClipRectOf(*leaf, clip));
    EXPECT_EQ(clip, (Rect{290, 460, 500, 1000})) << "the row's mask within the viewport's";
    EXPECT_FALSE(ClipRectOf(*viewport->entity()->parent(), clip));
}

}  // namespace
