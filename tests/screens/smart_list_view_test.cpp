#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/entity.h"
#include "engine/scroll_area.h"
#include "engine/ui.h"
#include "screens/smart_list_view.h"
#include "support/engine_fixture.h"

using namespace engine;
using namespace Packs;

namespace {

class Row : public ObjPooler {
  public:
    // -1 is no row's index, so a row placed without passing through the fill callback fails
    // ExpectRowsInPlace.
    int shownIndex = -1;
};

// A 600 x 1000 viewport with its top edge at y 1460 (reference screen, scale 1); the
// content hangs from its top edge; rows 500 x 100, centred on their positions.
class SmartListViewTest : public testing_support::EngineTest {
  protected:
    SmartListViewTest() {
        Entity* canvas = world.CreateEntity("Canvas");
        canvas->AddComponent<Canvas>();
        world.CreateEntity("EventSystem")->AddComponent<EventSystem>();
        Entity* view = world.CreateEntity("Viewport", canvas);
        viewport = view->AddComponent<RectTransform>();
        viewport->pivot = {0.5f, 1};
        viewport->sizeDelta = {600, 1000};
        viewport->anchoredPosition = {0, 500};
        view->AddComponent<Image>()->SetColor(Color::Clear());
        view->AddComponent<RectMask>();
        content = world.CreateEntity("Content", view)->AddComponent<RectTransform>();
        content->anchorMin = content->anchorMax = {0.5f, 1};
        content->pivot = {0.5f, 1};
        auto recipe = std::make_shared<const Recipe>([this](World& world, Entity* parent) {
            Entity* e = world.CreateEntity("Row", parent);
            auto* rt = e->AddComponent<RectTransform>();
            rt->anchorMin = rt->anchorMax = {0.5f, 1};
            rt->sizeDelta = rowSize;
            e->AddComponent<Image>();
            e->AddComponent<Row>();
            return e;
        });
        templ = world.Build(recipe, content->entity())->GetComponent<Row>();
        area = view->AddComponent<ScrollArea>();
        area->content = content;
        list = view->AddComponent<SmartListView>();
        list->contentView = content;
        list->viewport = viewport;
        list->itemTemplate.SetValue(templ);
        list->layoutConfig.paddingTop = 20;
        list->layoutConfig.paddingBottom = 30;
        list->layoutConfig.spacing = {0, 10};
        list->activeItemCount = 20;
        area->onMoved.AddListener([this](Vec2) { list->OnMoved(); });
        backend.Step();
    }
    void Show(int count) {
        list->Setup(count, [this](int index, IObjPooler* item) {
            filled.push_back(index);
            auto* row = dynamic_cast<Row*>(item);
            row->shownIndex = index;
            row->Active();
        });
    }
    std::set<int> Placed() const {
        std::set<int> out;
        for (const auto& [item, index] : list->placedItems())
            out.insert(index);
        return out;
    }
    std::set<int> InView() const {
        std::set<int> out;
        for (int i = 0; i < list->itemCount(); ++i)
            if (list->CheckItemPositionIsVisible(list->GetLocalPosition(i)))
                out.insert(i);
        return out;
    }
    // Every placed row shows its own index, is named for it and sits at its position.
    void ExpectRowsInPlace() const {
        for (const auto& [item, index] : list->placedItems()) {
            auto* row = dynamic_cast<Row*>(item);
            EXPECT_EQ(row->shownIndex, index);
            EXPECT_EQ(row->entity()->name, "Item " + std::to_string(index));
            EXPECT_EQ(row->transform().localPosition(), list->GetLocalPosition(index));
            EXPECT_TRUE(row->entity()->activeInHierarchy());
        }
    }
    int Copies() const {
        int n = 0;
        for (Entity* child : content->entity()->children())
            n += child->GetComponent<Row>() && child != templ->entity();
        return n;
    }
    void ScrollTo(float top) {
        content->anchoredPosition = {0, top};
        content->Layout();
        list->OnMoved();
    }

    Vec2 rowSize{500, 100};
    RectTransform* viewport = nullptr;
    RectTransform* content = nullptr;
    ScrollArea* area = nullptr;
    SmartListView* list = nullptr;
    Row* templ = nullptr;
    std::vector<int> filled;
};

TEST_F(SmartListViewTest, ContentSizeAndRowPositionsFollowTheLayout) {
    struct Case {
        Vec2Int direction;
        int count;
        Vec2 size;  // content
        int row;
        Vec3 position;
    };
    // Along contentDirection the size is paddings, rows and gaps; across it the viewport's 600 or
    // 1000 is kept. Upwards, 4 rows need 20 + 30 + 400 + 3 x 10 = 480, and row 2 lies at 20 + 2 x
    // 110 = 240. Sideways, one step is 500 + 40 = 540.
    const Case cases[] = {
        {{0, -1}, 10, {600, 1140}, 3, {15, -310, 0}},  // 20 + 30 + 1000 + 9 x 10
        {{0, -1}, 1, {600, 150}, 0, {15, 20, 0}},      // one row has no gap
        {{0, -1}, 0, {600, 50}, 0, {15, 20, 0}},       // no rows: the paddings
        {{0, 1}, 4, {600, 480}, 2, {15, 240, 0}},
        {{1, 0}, 3, {15 + 25 + 1500 + 80, 1000}, 2, {2 * 540 + 15, 20, 0}},
    };
    for (const Case& c : cases) {
        list->layoutConfig.contentDirection = c.direction;
        list->layoutConfig.paddingLeft = 15;
        list->layoutConfig.paddingRight = 25;
        list->layoutConfig.spacing = {40, 10};
        Show(c.count);
        EXPECT_EQ(content->size(), c.size) << c.count << " rows";
        EXPECT_EQ(list->GetLocalPosition(c.row), c.position) << c.count << " rows";
        // The way back from position to index must agree in each direction, and also for an empty
        // list, where position 0 still gives index 0.
        EXPECT_EQ(list->GetIndexOfLocalPosition(c.position), c.row);
    }
}

TEST_F(SmartListViewTest, SetupFillsTheRowsInViewThenAnnouncesItselfOneFrameLater) {
    int setups = 0;
    list->onSetup.AddListener([&] {
        EXPECT_EQ(filled.size(), 10u) << "the rows come first";
        ++setups;
    });
    Show(100);
    // Row i is centred at 20 - 110 x i. Row 9, at -970, reaches up to -920 and is in view; row 10,
    // at -1080, reaches only -1030, below the viewport's lower edge at -1000.
    EXPECT_EQ(filled, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(Placed(), InView());
    EXPECT_FALSE(templ->entity()->activeSelf()) << "the template hides while the list is used";
    ExpectRowsInPlace();
    EXPECT_EQ(setups, 0);
    backend.Step();
    EXPECT_EQ(setups, 1);
    backend.RunFrames(3);
    EXPECT_EQ(setups, 1);
}

TEST_F(SmartListViewTest, WithOneActiveItemNoScanGoesBeyondTheStartRow) {
    // Ten rows would fit the view, so the single placed row shows that activeItemCount limits the
    // scan.
    list->activeItemCount = 1;
    Show(100);
    EXPECT_EQ(Placed(), (std::set<int>{0}));
}

TEST_F(SmartListViewTest, ARowTouchingTheViewportsEdgeStaysPlaced) {
    Show(100);
    // Moved up by 30, row 0 (-30 to 70 in the content) meets the viewport's upper edge with
    // its lower one, and row 10 (-1130 to -1030) the lower edge with its upper one.
    ScrollTo(30);
    EXPECT_TRUE(Placed().count(0));
    EXPECT_TRUE(Placed().count(10));
    // One unit either way separates the two edges: at 29 row 10 ends 1 below the view, and at 31
    // row 0 ends 1 above it.
    ScrollTo(29);
    EXPECT_TRUE(Placed().count(0));
    EXPECT_FALSE(Placed().count(10));
    ScrollTo(31);
    EXPECT_FALSE(Placed().count(0));
    EXPECT_TRUE(Placed().count(10));
}

TEST_F(SmartListViewTest, MovesKeepExactlyTheRowsInViewPlacedAndReuseTheirObjects) {
    Show(1000);
    // Small steps, long jumps that leave no row in common, a repeated position, returns to the top
    // and an overshoot far past the end, in one run so that each move starts from the state the
    // last one left.
    const float steps[] = {55, 110, 400, 1000, 990, 990, 20000, 20055, 3000, 0, 108000, 1e9f, 0};
    for (float top : steps) {
        ScrollTo(top);
        area->StopMovement();
        backend.Step();  // the area pulls an overshoot back inside and announces it
        EXPECT_EQ(Placed(), InView()) << "at " << content->anchoredPosition.y;
        ExpectRowsInPlace();
    }
    // The view is 1000 high and rows of 100 lie 110 apart, so at most 11 touch it at once, as rows
    // 0 to 10 do at offset 30. The limit allows one spare.
    EXPECT_LE(Copies(), 12) << "objects are reused, never made per row";
    EXPECT_NEAR(content->anchoredPosition.y, 0, 0.01f);
}

TEST_F(SmartListViewTest, TheStartRowIsTheOnePlacedNotOneRecomputedFromItsPosition) {
    // A step of 100.1 has no exact float value, so dividing a row's position by it can land just
    // below the row's index.
    list->layoutConfig.spacing = {0, 0.1f};
    list->layoutConfig.paddingTop = 0.3f;
    Show(200);
    // A row whose index, read back from its float position, comes out one short.
    int row = -1;
    for (int i = 20; i < 200 && row < 0; ++i)
        if (list->GetIndexOfLocalPosition(list->GetLocalPosition(i)) != i)
            row = i;
    ASSERT_GE(row, 0) << "the layout has no such row; pick other numbers";
    // Jump so that `row` is the first row in view (its object is the first in the pool),
    // then step back up by half a row: the row above must come into view.
    float top = -list->GetLocalPosition(row).y - 49.0f;
    // The row's centre is now 49 below the viewport's top edge, and the row above ends about 1
    // over that edge, out of view. Going back by 50 lowers that row's bottom to about 49 inside.
    ScrollTo(top);
    ASSERT_EQ(*Placed().begin(), row);
    ScrollTo(top - 50);
    EXPECT_EQ(Placed(), InView());
    EXPECT_TRUE(Placed().count(row - 1));
}

TEST_F(SmartListViewTest, DraggingAndTheWheelPlaceRowsAsTheyComeIntoView) {
    Show(1000);
    backend.Press({540, 600});
    for (int i = 1; i <= 30; ++i) {
        backend.Move({540, 600 + 25.0f * static_cast<float>(i)});
        backend.Step();
        ASSERT_EQ(Placed(), InView()) << "frame " << i;
    }
    backend.Release({540, 1350});
    backend.RunSeconds(4);
    EXPECT_EQ(Placed(), InView());
    // The drag covers at most 750, and row 7 leaves the view only beyond 7 x 110 + 30 = 800, so
    // the list must have glided on after the release.
    EXPECT_GT(*Placed().begin(), 7);
    world.input.Move({540, 900});
    world.input.Scroll({0, 50});
    backend.Step();
    EXPECT_EQ(Placed(), InView());
    EXPECT_EQ(*Placed().begin(), 0) << "the wheel went back to the top";
}

TEST_F(SmartListViewTest, FocusItemMovesTheContentToTheRowOrOnlyLogsWhenOutOfRange) {
    Show(100);
    int focused = 0;
    list->onFocus.AddListener([&] { ++focused; });
    for (int bad : {-1, 100}) {
        list->FocusItem(bad);
        EXPECT_TRUE(log->Contains(
            core::LogLevel::Error,
            "Cannot Focus To Item Index: " + std::to_string(bad) + " In List Count 100"));
    }
    // Longer than the three frames a valid focus takes below, so a delayed onFocus from the
    // refused calls would be counted.
    backend.RunFrames(4);
    EXPECT_EQ(focused, 0);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 0.01f) << "nothing moved";

    list->FocusItem(5);  // row 5 lies at y = 20 - 5 x 110 = -530
    backend.RunFrames(2);
    EXPECT_EQ(focused, 0);
    backend.Step();
    EXPECT_EQ(focused, 1);
    EXPECT_TRUE(log->Contains(core::LogLevel::Info,
                              "Focused: 5/100=>ContentLocalPosition:(0.00, 530.00, 0.00)"));
    EXPECT_EQ(Placed(), InView());
    EXPECT_TRUE(Placed().count(5));
}

TEST_F(SmartListViewTest, InactiveAllReturnsEveryRowAndIgnoresMovesUntilTheNextSetup) {
    Show(100);
    list->InactiveAll();
    EXPECT_TRUE(Placed().empty());
    for (Entity* child : content->entity()->children())
        EXPECT_FALSE(child->activeSelf());
    // Row objects still exist in the pool at this point; a move must not bring them back before
    // Setup runs again.
    ScrollTo(500);
    EXPECT_TRUE(Placed().empty());
    Show(3);
    EXPECT_EQ(Placed(), (std::set<int>{0, 1, 2}));
    EXPECT_NEAR(content->anchoredPosition.y, 0, 0.01f) << "each list starts at its top";
    // Ten copies were made for the first list. The second needs three, so the count must not grow.
    EXPECT_EQ(Copies(), 10) << "the rows of the first list are reused";
}

}  // namespace
