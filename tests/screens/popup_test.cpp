/*
 * Drives popups through a manager on their parent entity, and through a PopupEvent channel that
 * passes requests on to that manager. The fixture builds the parent inactive, so a test can set
 * options before SetActive(true) wakes the manager, which then hides its children, opens the
 * default popup if there is one and makes itself known to the channel. Open and close events of
 * the two fixture popups land in one shared list, which the tests compare by order and length.
 * Further tests cover timed closing, copies made from templates, button presses during a close and
 * a destroyed manager.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/popup_manager.h"
#include "screens/ui_kit.h"
#include "support/engine_fixture.h"

using namespace engine;
using namespace Packs;

namespace {

// Two types without members of their own, so that a lookup by type can tell the popups apart.
class PopupA : public Popup {};
class PopupB : public Popup {};

class PopupTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        channel = world.CreateAsset<PopupEvent>("PopupEvent");
        root = world.CreateEntity("popups");
        // An inactive parent keeps the manager from waking as soon as it is added. It must not
        // wake before popupEvent is set and the listeners below are in place, or its start-up
        // would go unseen.
        root->SetActive(false);
        a = world.CreateEntity("A", root)->AddComponent<PopupA>();
        b = world.CreateEntity("B", root)->AddComponent<PopupB>();
        manager = root->AddComponent<PopupManager>();
        manager->popupEvent = channel;
        showChangedCount = manager->OnPopupShowChanged.Subscribe([this] { ++showChanged; });
        for (Popup* p : {static_cast<Popup*>(a), static_cast<Popup*>(b)}) {
            p->EventOnClose.Subscribe(p, [this] { events.push_back("close"); });
            p->EventOnOpen.Subscribe(p, [this] { events.push_back("open"); });
        }
    }
    // Only the entity's name varies; the component is a PopupB whatever the name. The entity is
    // left inactive, so building a template does not put a popup on show.
    std::shared_ptr<const Recipe> Template(const char* name) {
        return std::make_shared<const Recipe>([name](World& w, Entity* parent) {
            Entity* e = w.CreateEntity(name, parent);
            e->AddComponent<PopupB>();
            e->SetActive(false);
            return e;
        });
    }
    PopupEvent* channel = nullptr;
    Entity* root = nullptr;
    PopupA* a = nullptr;
    PopupB* b = nullptr;
    PopupManager* manager = nullptr;
    int showChanged = 0;
    Subscription showChangedCount;
    std::vector<std::string> events;
};

TEST_F(PopupTest, StartUpHidesChildrenSilentlyAndOpensOnlyTheDefault) {
    manager->defaultPopup = b;
    root->SetActive(true);
    EXPECT_FALSE(a->Showing());
    EXPECT_TRUE(b->Showing());
    // A "close" in this list would mean that hiding the children at start-up had raised their
    // events.
    EXPECT_EQ(events, (std::vector<std::string>{"open"}));
    EXPECT_EQ(showChanged, 1);
    EXPECT_EQ(channel->popupManager(), manager);
    EXPECT_EQ(root->children().back(), b->entity()) << "opening moves it on top";
}

TEST_F(PopupTest, ImmediateCloseRunsEverythingBeforeReturning) {
    root->SetActive(true);
    a->Open();
    bool called = false;
    // animCloseTime keeps its default here, and no frame is stepped between Close and the checks,
    // so the callback must have run inside the call.
    a->Close([&] { called = true; });
    EXPECT_FALSE(a->Showing());
    EXPECT_TRUE(called);
    EXPECT_EQ(events, (std::vector<std::string>{"open", "close"}));
}

TEST_F(PopupTest, TimedCloseKeepsShowingAndRefusesSecondClose) {
    root->SetActive(true);
    a->animCloseTime = 0.5f;
    int anim = 0;
    a->triggerAnimClose.AddListener([&] { ++anim; });
    a->Open();
    a->Close();
    // 0.4 s falls short of the 0.5 s close; the further 0.2 s brings the total to 0.6 s, past its
    // end. That anim stays at 1 shows that the refused second Close did not trigger the animation
    // again.
    backend.RunSeconds(0.4f);
    EXPECT_TRUE(a->Showing());
    a->Close();
    EXPECT_TRUE(log->Contains(core::LogLevel::Warning, "Cannot Close Because Closing = true!"));
    backend.RunSeconds(0.2f);
    EXPECT_FALSE(a->Showing());
    EXPECT_EQ(anim, 1);
    a->Close();
    EXPECT_TRUE(log->Contains(core::LogLevel::Warning, "Cannot Close Because Showing = false!"));
}

TEST_F(PopupTest, GetPopupByTypeInitialisesFirstAndLogsWhenMissing) {
    // The manager's own entity never woke, so its Init has not run.
    EXPECT_EQ(manager->GetPopup<PopupB>(), b);
    EXPECT_FALSE(b->Showing()) << "initialisation hid it";
    class PopupC : public Popup {};
    EXPECT_EQ(manager->GetPopup<PopupC>(), nullptr);
    // The type's name follows the message text directly, with no space between them.
    EXPECT_TRUE(log->Contains(core::LogLevel::Error, "Cannot Find PopupPopupC"));
}

TEST_F(PopupTest, ShowRequestsOpenRegisteredChildTwiceButCopyTemplatesEachTime) {
    root->SetActive(true);
    Entity* templateHolder = world.CreateEntity("templates");
    // This template is a PopupB named A, yet it opens the registered PopupA named A: the match
    // goes by name, not by type.
    Entity* registeredLook = world.Build(Template("A"), templateHolder);
    channel->ShowPopup(registeredLook);
    channel->ShowPopup(registeredLook);
    // The second request finds the popup already showing and still raises its open event again.
    EXPECT_EQ(std::count(events.begin(), events.end(), "open"), 2);
    EXPECT_TRUE(a->Showing());

    // No registered popup is called Rating. The first copy is not registered either, so the second
    // request does not find it and makes another.
    Entity* outside = world.Build(Template("Rating"), templateHolder);
    channel->ShowPopup(outside);
    channel->ShowPopup(outside);
    int copies = 0;
    for (Entity* c : root->children())
        if (c->name == "Rating")
            ++copies;
    EXPECT_EQ(copies, 2);
    EXPECT_TRUE(log->Contains(core::LogLevel::Warning, "Cannot Close Because Showing = false!"))
        << "generation closes the fresh, hidden copy";
    EXPECT_EQ(manager->registered().size(), 2u) << "copies are not registered";
}

TEST_F(PopupTest, ShowRequestWithoutManagerDoesNothing) {
    Entity* t = world.Build(Template("X"));
    channel->ShowPopup(t);  // the manager has not woken
    EXPECT_TRUE(events.empty());
}

// A double click on a button that closes its popup (Next on the result screen) acts once:
// the second press lands while the popup closes.
TEST_F(PopupTest, ButtonsActOnceAndIgnorePressesWhileTheirPopupCloses) {
    UiKit ui(world);
    Entity* canvas = ui.Canvas("canvas", 0);
    world.CreateEntity("events")->AddComponent<EventSystem>();
    RectTransform* frame = ui.Rect(canvas, "P", Anchors::Fill());
    auto* popup = frame->entity()->AddComponent<PopupB>();
    // A close that takes time leaves a span in which the popup is closing but still on show. With
    // an immediate close, the second tap would meet a popup that is already hidden and miss the
    // case under test.
    popup->animCloseTime = 0.2f;
    int acted = 0;
    Button* next = ui.Button(frame->entity(), "Next", Anchors::Centered({400, 200}), "Next",
                             ui.style().primary, [&] {
                                 ++acted;
                                 popup->Close();
                             });
    popup->Open();
    backend.Step();
    Vec2 at = next->entity()->GetComponent<RectTransform>()->ScreenRect().Center();
    backend.Tap(at);
    ASSERT_TRUE(popup->closing());
    backend.Tap(at);
    // The tap above goes through pointer input, while this press calls the button directly, so the
    // button itself must refuse it.
    next->Press();
    EXPECT_EQ(acted, 1);
    backend.RunSeconds(0.3f);
    EXPECT_FALSE(popup->Showing());
    popup->Open();
    backend.Step();
    next->Press();
    EXPECT_EQ(acted, 2) << "open again, it takes presses again";
}

TEST_F(PopupTest, TheChannelReportsADestroyedManagerMissing) {
    root->SetActive(true);
    ASSERT_EQ(channel->popupManager(), manager);
    // The template hangs under an entity of its own and so outlives root. The requests below then
    // have a valid template and lack nothing but the manager.
    Entity* templ = world.Build(Template("A"), world.CreateEntity("templates"));
    world.Destroy(root);
    backend.Step();  // the manager's memory is freed at the end of the frame
    EXPECT_EQ(channel->popupManager(), nullptr);
    EXPECT_TRUE(channel->OnCallShowPopup.Empty());
    channel->ShowPopup(templ);
    channel->ClosePopup(templ);
    EXPECT_TRUE(events.empty());
}

}  // namespace
