/*
 * Checks scene loading and unloading, interface layout and click handling. The scene tests drive
 * the fixture's world a frame at a time through its headless backend, while the layout comparison
 * builds a fresh world per case, applies one change and compares two layouts of the result. Screen
 * rectangles are in pixels with y growing upwards, and the canvas scales from a 1080 x 1920
 * reference.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/entity.h"
#include "engine/ui.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

using SceneTest = testing_support::EngineTest;

TEST_F(SceneTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    int built = 0;
    int game = world.RegisterScene("Game", [&](Scene&) {
        ++built;
        world.CreateEntity("InGame");
    });
    world.sceneLoadFrames = 3;
    auto load = world.LoadSceneAsync(game);
    load->allowSceneActivation = false;
    // Ten frames outlast the three the load needs, so what holds it at 0.9 is the flag alone, and
    // the builder has not run.
    backend.RunFrames(10);
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(built, 0);
    load->allowSceneActivation = true;
    backend.Step();
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1);
    ASSERT_EQ(built, 1);
    ASSERT_NE(load->scene(), nullptr);
    EXPECT_EQ(load->scene()->GetRootEntities().size(), 1u) << "the builder's entities land in it";
}

TEST_F(SceneTest, UnloadingTheActiveSceneKeepsMarkedEntitiesAndMovesTheActiveScene) {
    Scene* first = world.CreateScene("First");
    world.SetActiveScene(first);
    // A Ref tests false once its entity is destroyed, so it can be asked after the unload, when a
    // plain pointer to Gone would dangle.
    Ref<Entity> kept(world.CreateEntity("Kept"));
    Ref<Entity> gone(world.CreateEntity("Gone"));
    world.DontDestroyOnLoad(kept.Get());
    int second = world.RegisterScene("Second", [&](Scene&) { world.CreateEntity("Other"); });
    world.LoadScene(second);
    // Makes the scene to be unloaded the active one, whatever LoadScene left active; otherwise the
    // active scene would have no need to move.
    world.SetActiveScene(first);
    world.UnloadSceneAsync(first);
    backend.Step();
    EXPECT_TRUE(kept);
    EXPECT_FALSE(gone);
    ASSERT_NE(world.activeScene(), nullptr);
    EXPECT_EQ(world.activeScene()->name(), "Second");
}

// Counts the clicks delivered to its entity, which lets a test tell a full click from a press
// whose release went elsewhere.
class Clicks : public Component, public IPointerClickHandler {
  public:
    int clicks = 0;
    void OnPointerClick(const PointerEventData&) override { ++clicks; }
};

TEST_F(SceneTest, RectanglesFollowAnchorsPivotAndCanvasScale) {
    world.screen = {540, 960, {0, 0, 540, 960}};  // half the reference: scale 0.5
    Entity* canvasEntity = world.CreateEntity("Canvas");
    auto* canvas = canvasEntity->AddComponent<Canvas>();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    Entity* band = world.CreateEntity("Band", canvasEntity);
    auto* bandRect = band->AddComponent<RectTransform>();
    // With no extra size the band is exactly its anchors' span: the top tenth of 960 pixels, so 96
    // high with its middle at 912.
    bandRect->anchorMin = {0, 0.9f};
    bandRect->anchorMax = {1, 1};
    bandRect->sizeDelta = {0, 0};
    Entity* button = world.CreateEntity("Button", band);
    auto* buttonRect = button->AddComponent<RectTransform>();
    // Both anchors sit on the band's left edge at mid-height and the pivot on the button's own
    // left edge, so the offset of 20 and the width of 100 become 10 and 50 pixels at scale 0.5.
    buttonRect->anchorMin = buttonRect->anchorMax = {0, 0.5f};
    buttonRect->pivot = {0, 0.5f};
    buttonRect->sizeDelta = {100, 100};
    buttonRect->anchoredPosition = {20, 0};
    canvas->Layout();
    Rect r = buttonRect->ScreenRect();
    EXPECT_FLOAT_EQ(r.x, 10);
    EXPECT_FLOAT_EQ(r.width, 50);
    EXPECT_FLOAT_EQ(r.y + r.height / 2, 960 - 48);  // the band's middle, in screen pixels
    Rect b = bandRect->ScreenRect();
    EXPECT_FLOAT_EQ(b.height, 96);
}

// A canvas with a grid panel of three cells and a label, laid out once and then changed in
// one way: the canvas's next layout must give the rectangles a layout from scratch gives.
struct LaidOutTree {
    Canvas* canvas;
    RectTransform* panel;
    GridLayoutGroup* grid;
    // Kept in creation order: moving a cell among its siblings does not reorder this list, and a
    // case that destroys a cell must also drop it here before Rects() reads it.
    std::vector<RectTransform*> cells;
    RectTransform* label;
};

LaidOutTree BuildTree(World& world) {
    LaidOutTree t;
    Entity* canvasEntity = world.CreateEntity("Canvas");
    t.canvas = canvasEntity->AddComponent<Canvas>();
    Entity* panel = world.CreateEntity("Panel", canvasEntity);
    t.panel = panel->AddComponent<RectTransform>();
    t.panel->sizeDelta = {600, 400};
    t.grid = panel->AddComponent<GridLayoutGroup>();
    // Three cells in two columns take a second row, so a change of column count or cell order
    // moves them.
    t.grid->columns = 2;
    t.grid->cellSize = {200, 100};
    for (const char* name : {"A", "B", "C"})
        t.cells.push_back(world.CreateEntity(name, panel)->AddComponent<RectTransform>());
    t.label = world.CreateEntity("Label", canvasEntity)->AddComponent<RectTransform>();
    t.label->anchorMin = t.label->anchorMax = {0.5f, 1};
    t.label->anchoredPosition = {0, -50};
    return t;
}

std::vector<Rect> Rects(const LaidOutTree& t) {
    std::vector<Rect> out{t.panel->ScreenRect(), t.label->ScreenRect()};
    for (RectTransform* c : t.cells)
        out.push_back(c->ScreenRect());
    return out;
}

TEST(LayoutTest, ALayoutAfterAChangeMatchesALayoutFromScratch) {
    struct Case {
        const char* change;
        std::function<void(World&, LaidOutTree&)> apply;
    };
    const std::vector<Case> cases = {
        {"the label's anchored position",
         [](World&, LaidOutTree& t) { t.label->anchoredPosition.x = 70; }},
        {"the panel's size",
         [](World&, LaidOutTree& t) {
             t.panel->sizeDelta = {300, 200};
         }},
        {"the panel's pivot",
         [](World&, LaidOutTree& t) {
             t.panel->pivot = {0, 0};
         }},
        {"the screen's size", [](World& w, LaidOutTree&) { w.screen.width = 720; }},
        {"the canvas's reference",
         [](World&, LaidOutTree& t) {
             t.canvas->referenceResolution = {540, 960};
         }},
        {"a cell hidden", [](World&, LaidOutTree& t) { t.cells[0]->entity()->SetActive(false); }},
        {"a cell moved first",
         [](World&, LaidOutTree& t) { t.cells[2]->entity()->SetAsFirstSibling(); }},
        {"the grid's columns", [](World&, LaidOutTree& t) { t.grid->columns = 3; }},
        {"the grid's spacing",
         [](World&, LaidOutTree& t) {
             t.grid->spacing = {10, 10};
         }},
        {"a node moved by hand",
         [](World&, LaidOutTree& t) {
             // Writes the position past the anchors, so a layout that looked for changes in the
             // RectTransform fields alone would miss it.
             Transform& at = t.label->transform();
             at.SetLocalPosition(at.localPosition() + Vec3{33, 0, 0});
         }},
        {"a node moved to another parent",
         [](World&, LaidOutTree& t) { t.label->entity()->SetParent(t.panel->entity(), false); }},
        {"a cell added",
         [](World& w, LaidOutTree& t) {
             t.cells.push_back(
                 w.CreateEntity("D", t.panel->entity())->AddComponent<RectTransform>());
         }},
        {"a cell destroyed",
         [](World& w, LaidOutTree& t) {
             w.Destroy(t.cells[1]->entity());
             t.cells.erase(t.cells.begin() + 1);
         }},
    };
    for (const Case& c : cases) {
        World world;
        backend::HeadlessBackend backend(world);
        LaidOutTree t = BuildTree(world);
        // Lets the tree settle first, so the Layout() below starts from earlier results and has to
        // notice the change by itself.
        backend.RunFrames(2);
        c.apply(world, t);
        t.canvas->Layout();
        std::vector<Rect> after = Rects(t);
        // From scratch: every rectangle placed again, whatever was there before.
        float f = t.canvas->scaleFactor();
        // The scale is set before the children because their screen rectangles depend on it; the
        // cells are reached through their panel's Layout().
        t.canvas->transform().SetLocalScale({f, f, 1});
        for (Entity* child : t.canvas->entity()->children())
            if (auto* rt = child->GetComponent<RectTransform>())
                rt->Layout();
        EXPECT_EQ(after, Rects(t)) << c.change;
        backend.Step();
        EXPECT_EQ(after, Rects(t)) << c.change << ", a frame later";
    }
}

TEST_F(SceneTest, PressOnInterfaceIsReportedAndClickNeedsReleaseOnTheSameElement) {
    world.screen = {1080, 1920, {0, 0, 1080, 1920}};
    world.CreateEntity("Events")->AddComponent<EventSystem>();
    Entity* canvasEntity = world.CreateEntity("Canvas");
    canvasEntity->AddComponent<Canvas>();
    Entity* button = world.CreateEntity("Button", canvasEntity);
    auto* rt = button->AddComponent<RectTransform>();
    rt->sizeDelta = {200, 100};  // centred on the screen
    // Gives the pointer something to hit. The canvas has no image, which is why (10, 10) does not
    // count as interface.
    button->AddComponent<Image>();
    auto* clicks = button->AddComponent<Clicks>();
    backend.Step();
    world.input.Move({540, 960});
    EXPECT_TRUE(world.input.IsPointerOverUi());
    world.input.Move({10, 10});
    EXPECT_FALSE(world.input.IsPointerOverUi());

    backend.Press({540, 960});
    // Five pixels off the press on both axes, yet within the button, which spans x 440 to 640 and
    // y 910 to 1010.
    backend.Release({545, 965});
    EXPECT_EQ(clicks->clicks, 1);
    backend.Press({540, 960});
    backend.Release({10, 10});
    EXPECT_EQ(clicks->clicks, 1) << "released elsewhere: no click";
}

}  // namespace
