/*
 * Checks which touch areas hear a press and a release. Areas under the pointer are reached from
 * the nearest to the camera outwards, up to and including the first that blocks those behind it.
 * The tests place areas at chosen depths and positions, record the events in a list of labels and
 * compare that list with the expected calls. One test compares the dispatch on random boards with
 * the answers of the single areas, and another runs two worlds side by side.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/rect_touch_helper.h"
#include "board/rect_touch_helper_controller.h"
#include "engine/camera.h"
#include "engine/ui.h"
#include "support/engine_fixture.h"

using namespace GameComponents;

namespace {

class TouchTest : public testing_support::EngineTest {
  protected:
    TouchTest() {
        engine::Entity* camEntity = world.CreateEntity("cam");
        // With the camera at z = -10, an area at z lies at distance z + 10: -1 gives 9, and -11
        // gives -1, behind the camera.
        camEntity->transform().SetLocalPosition({0, 0, -10});
        cam = camEntity->AddComponent<engine::Camera>();
    }

    struct Area {
        RectTouchHelper* helper;
        std::vector<std::string> calls;
    };

    // A touch area at world z, recording what reaches it.
    RectTouchHelper* AddArea(float z, bool blocks, std::vector<std::string>* calls,
                             std::string label, engine::Vec2 at = {0, 0}) {
        engine::Entity* e = world.CreateEntity(label);
        // Kept inactive until position, blocking and listeners are set, so that the area registers
        // complete. The listeners hold the pointer to calls, so that vector must outlive the
        // presses and releases sent to the area.
        e->SetActive(false);
        e->transform().SetLocalPosition({at.x, at.y, z});
        auto* h = e->AddComponent<RectTouchHelper>();
        h->blockOtherBehind = blocks;
        h->onMouseDown.AddListener([calls, label] { calls->push_back(label + " down"); });
        h->onMouseUp.AddListener([calls, label] { calls->push_back(label + " up"); });
        h->onMouseUpInsideButton.AddListener(
            [calls, label] { calls->push_back(label + " inside"); });
        h->onMouseUpOutsideButton.AddListener(
            [calls, label] { calls->push_back(label + " outside"); });
        e->SetActive(true);
        return h;
    }

    // Drops the depth and keeps the pixel position, which is what the backend's pointer calls
    // take.
    engine::Vec2 Screen(engine::Vec3 w) {
        engine::Vec3 s = cam->WorldToScreenPoint(w);
        return {s.x, s.y};
    }

    engine::Camera* cam = nullptr;
};

TEST_F(TouchTest, PressReachesNearestAreasUpToTheFirstBlockingOne) {
    struct Case {
        bool nearestBlocks;
        // a11 is reached in neither case, because a10 in front of it blocks.
        std::vector<std::string> reached;
    } cases[] = {{true, {"a9 down"}}, {false, {"a9 down", "a10 down"}}};
    for (const Case& c : cases) {
        std::vector<std::string> calls;
        // Registration order differs from depth order on purpose.
        auto* a11 = AddArea(1, true, &calls, "a11");
        auto* a9 = AddArea(-1, c.nearestBlocks, &calls, "a9");
        auto* a10 = AddArea(0, true, &calls, "a10");
        backend.Press(Screen({0, 0, 0}));
        EXPECT_EQ(calls, c.reached);
        EXPECT_FLOAT_EQ(a9->DistanceToCamera(), 9);
        // The areas go before the next case, which would otherwise reach them too, and whose calls
        // go to a new list.
        for (auto* h : {a9, a10, a11})
            world.Destroy(h->entity());
        // Lets the pointer up, so that the next case starts with a fresh press.
        backend.Release(Screen({0, 0, 0}));
    }
}

TEST_F(TouchTest, AreaBehindTheCameraNeverGetsAPress) {
    std::vector<std::string> calls;
    AddArea(-11, true, &calls, "behind");
    AddArea(5, true, &calls, "front");
    backend.Press(Screen({0, 0, 0}));
    EXPECT_EQ(calls, (std::vector<std::string>{"front down"}));
}

TEST_F(TouchTest, ReleaseInsideOrOutsideAndTheEdgeIsOutside) {
    std::vector<std::string> calls;
    AddArea(0, true, &calls, "t");
    backend.Press(Screen({0.2f, 0.2f, 0}));
    backend.Release(Screen({0.1f, -0.3f, 0}));
    backend.Press(Screen({0, 0, 0}));
    backend.Release(Screen({3, 0, 0}));
    // A release reports "up" first and then whether it was inside or outside.
    EXPECT_EQ(calls, (std::vector<std::string>{"t down", "t up", "t inside", "t down", "t up",
                                               "t outside"}));
    calls.clear();
    // Exactly on the right edge (x = 0.5): outside, no press.
    cam->SetOrthographicSize(1);
    // At size 1 the 1000 pixels span 2 units, so pixel 750 is (750 - 500) / 500 = 0.5, the edge
    // itself, and 749 is 0.498, just inside.
    world.screen = {1000, 1000, {0, 0, 1000, 1000}};
    backend.Press({750, 500});
    EXPECT_TRUE(calls.empty());
    backend.Release({750, 500});
    backend.Press({749, 500});
    EXPECT_EQ(calls, (std::vector<std::string>{"t down"}));
}

TEST_F(TouchTest, PressOnTheInterfaceReachesNoArea) {
    std::vector<std::string> calls;
    AddArea(0, true, &calls, "t");
    engine::Entity* ui = world.CreateEntity("ui");
    ui->AddComponent<engine::EventSystem>();
    ui->AddComponent<engine::Canvas>();
    engine::Entity* button = world.CreateEntity("button", ui);
    auto* rt = button->AddComponent<engine::RectTransform>();
    // The image covers the point above the area's centre, so the interface takes the press until
    // the button is switched off.
    rt->sizeDelta = {400, 400};
    button->AddComponent<engine::Image>();
    engine::Vec2 centre = Screen({0, 0, 0});
    backend.Press(centre);
    backend.Release(centre);
    EXPECT_TRUE(calls.empty());
    button->SetActive(false);
    backend.Press(centre);
    EXPECT_EQ(calls, (std::vector<std::string>{"t down"}));
}

TEST_F(TouchTest, DraggingOffAndReleasingIsOutside) {
    std::vector<std::string> calls;
    auto* h = AddArea(0, true, &calls, "t");
    backend.Press(Screen({0, 0, 0}));
    EXPECT_TRUE(h->Pressing);
    int held = 0;
    // Called once a frame while the area is held.
    h->updateMousePressing.AddListener([&held] { ++held; });
    backend.Step();
    EXPECT_EQ(held, 1);
    backend.Move(Screen({2, 2, 0}));
    backend.Release(Screen({2, 2, 0}));
    EXPECT_FALSE(h->Pressing);
    EXPECT_EQ(calls.back(), "t outside");
}

// Which areas a press reaches, on random boards of nested, scaled, turned and overlapping
// areas: the same ones, in the same order, as asking every area for the pointer on its own.
TEST_F(TouchTest, APressReachesWhatAskingEveryAreaOnItsOwnWouldReach) {
    // A small generator with a fixed start, so a failing board comes up again on the next run.
    // Unsigned arithmetic wraps at 32 bits, and the top 24 bits become a fraction from 0 to just
    // under 1. The first call, uniform(-2, 2), gives about 0.2403 and so about -1.04.
    std::uint32_t state = 11;
    auto uniform = [&](float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    cam->SetOrthographicSize(5);
    world.screen = {600, 800, {0, 0, 600, 800}};
    int reached = 0;
    for (int board = 0; board < 12; ++board) {
        std::vector<std::string> calls;
        std::vector<engine::Entity*> parents;
        for (int i = 0; i < 4; ++i) {
            engine::Entity* p = world.CreateEntity("parent");
            p->transform().SetLocalPosition({uniform(-2, 2), uniform(-2, 2), uniform(-1, 1)});
            p->transform().SetLocalScale({uniform(0.5f, 2), uniform(0.5f, 2), 1});
            p->transform().SetLocalRotation(i == 0 ? 0 : uniform(-40, 40));
            parents.push_back(p);
        }
        // Nested: the last parent lies below the first.
        parents.back()->SetParent(parents.front(), false);
        std::vector<RectTouchHelper*> areas;
        for (int i = 0; i < 60; ++i) {
            const std::string label = "a" + std::to_string(i);
            RectTouchHelper* h = AddArea(uniform(-3, 3), uniform(0, 1) < 0.5f, &calls, label,
                                         {uniform(-4, 4), uniform(-4, 4)});
            // Gives 0 to 4; 4 leaves the area without a parent.
            const int parent = static_cast<int>(uniform(0, 5));
            if (parent < 4)
                h->entity()->SetParent(parents[static_cast<std::size_t>(parent)], false);
            // The area is already enabled here, so the dispatch has to work with its present size,
            // place and parent and not with those it had when it registered.
            h->size = {uniform(0.5f, 3), uniform(0.5f, 3)};
            h->offset = {uniform(-0.5f, 0.5f), uniform(-0.5f, 0.5f)};
            h->transform().SetLocalScale({uniform(0.6f, 1.5f), uniform(0.6f, 1.5f), 1});
            if (i % 3 == 0)
                h->transform().SetLocalRotation(uniform(-30, 30));
            areas.push_back(h);
        }
        for (int press = 0; press < 40; ++press) {
            const engine::Vec2 at{uniform(0, 600), uniform(0, 800)};
            // Set by hand, because the areas are asked for the pointer before the press is sent.
            world.input.mousePosition = at;
            // The rule as each area answers it alone.
            std::vector<std::pair<float, std::string>> under;
            for (std::size_t i = 0; i < areas.size(); ++i) {
                RectTouchHelper* h = areas[i];
                if (h->IsCameraRendering() && h->IsMouseInRect() && h->DistanceToCamera() >= 0)
                    under.push_back({h->DistanceToCamera(), "a" + std::to_string(i)});
            }
            // Stable, so areas at equal distance stay in the order in which they were created.
            std::stable_sort(under.begin(), under.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            std::vector<std::string> expected;
            for (const auto& [distance, label] : under) {
                expected.push_back(label + " down");
                // The number in the label is the index of the area: "a17" leads to areas[17]. The
                // blocking area itself has already been added to the list.
                if (areas[std::stoul(label.substr(1))]->BlockOtherBehind())
                    break;
            }
            reached += expected.empty() ? 0 : 1;
            calls.clear();
            backend.Press(at);
            EXPECT_EQ(calls, expected) << "board " << board << ", press at " << at.x << "," << at.y;
            backend.Release(at);
        }
        // Roots alone are destroyed, as what hangs below them goes with them. Both loops must run
        // before the Step, since the second still reads areas whose parents have just been
        // destroyed.
        for (engine::Entity* p : parents)
            if (!p->transform().parent())
                world.Destroy(p);
        for (RectTouchHelper* h : areas)
            if (!h->transform().parent())
                world.Destroy(h->entity());
        backend.Step();
    }
    // There are 12 * 40 = 480 presses; two empty lists also compare equal, so enough of them must
    // hit something.
    EXPECT_GT(reached, 150) << "too few presses reach an area to tell anything";
}

// The simulator keeps a world per level; a press in one never reaches the areas of another,
// and a world going leaves the touch dispatch of the others whole.
TEST_F(TouchTest, EachWorldDispatchesToItsOwnAreas) {
    std::vector<std::string> calls;
    AddArea(0, true, &calls, "here");
    auto other = std::make_unique<engine::World>();
    {
        // The backend refers to the other world, so its scope ends before that world is reset.
        backend::HeadlessBackend otherBackend(*other);
        engine::Entity* camEntity = other->CreateEntity("cam");
        camEntity->transform().SetLocalPosition({0, 0, -10});
        camEntity->AddComponent<engine::Camera>();
        engine::Entity* e = other->CreateEntity("there");
        auto* h = e->AddComponent<RectTouchHelper>();
        h->onMouseDown.AddListener([&calls] { calls.push_back("there down"); });
        otherBackend.Press(Screen({0, 0, 0}));
        otherBackend.Release(Screen({0, 0, 0}));
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"there down"}));
    other.reset();
    // The other world is gone by now, and the area here must still hear the press, once.
    backend.Press(Screen({0, 0, 0}));
    EXPECT_EQ(calls, (std::vector<std::string>{"there down", "here down"}));
}

}  // namespace
