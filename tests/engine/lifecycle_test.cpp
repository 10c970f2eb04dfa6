/*
 * Steps small worlds through a headless backend and compares the order in which component
 * callbacks, sleeping updates, transform writes and hierarchy look-ups take effect. Recorder
 * components append tagged calls to one list owned by the fixture, so a test typically clears it,
 * acts or steps a frame, then compares. The sleeping tests run one seeded script with components
 * that really sleep and again with ones that are asked and return at once, and expect equal logs.
 * The look-up test sets a remembered answer against a fresh walk after a single change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/headless/headless_backend.h"
#include "engine/component.h"
#include "engine/entity.h"
#include "engine/world.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// Recorders write through this pointer without checking it, so the fixture has to aim it at its
// own list before a Recorder is added.
std::vector<std::string>* g_calls = nullptr;

// Turns lifecycle callbacks into strings such as "a.Awake", and can be told to throw from one of
// them. The failing name is the recorded one, so a broken pause is asked for as "Pause", not
// "OnApplicationPause".
class Recorder : public Component {
  public:
    // `failIn` names a call ("Update", "Pause", ...) that throws after it is recorded.
    explicit Recorder(std::string tag, std::string failIn = {})
        : tag_(std::move(tag)), failIn_(std::move(failIn)) {}

  protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    // Updates are left out unless asked for, which keeps the expected lists short in tests about
    // the other calls.
    void Update() override {
        if (logUpdates)
            Note("Update");
    }
    void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

  public:
    bool logUpdates = false;

  private:
    void Note(const char* what) {
        // The call is recorded before the throw, so a failing call still shows up in the list.
        g_calls->push_back(tag_ + "." + what);
        if (failIn_ == what)
            throw std::runtime_error(std::string("broken ") + what);
    }
    std::string tag_;
    std::string failIn_;
};

class LifecycleTest : public testing_support::EngineTest {
  protected:
    LifecycleTest() { g_calls = &calls; }
    std::vector<std::string> calls;
};

TEST_F(LifecycleTest, ComponentOnActiveEntityWakesAtOnceAndStartsBeforeFirstUpdate) {
    Entity* e = world.CreateEntity("e");
    auto* r = e->AddComponent<Recorder>("a");
    r->logUpdates = true;
    // Both calls happen inside AddComponent, before any frame has run; Start waits for the first
    // Step.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    backend.Step();
    backend.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update",
                                               "a.Update"}));
}

TEST_F(LifecycleTest, ActivatingParentWakesWholeTreeParentFirst) {
    Entity* root = world.CreateEntity("root");
    // The root goes inactive before the recorders are added, so their Awake is held back until the
    // whole branch is switched on.
    root->SetActive(false);
    Entity* child = world.CreateEntity("child", root);
    Entity* grandchild = world.CreateEntity("grandchild", child);
    root->AddComponent<Recorder>("root");
    child->AddComponent<Recorder>("child");
    grandchild->AddComponent<Recorder>("grand");
    EXPECT_TRUE(calls.empty()) << "nothing wakes on an inactive entity";

    root->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"root.Awake", "root.OnEnable", "child.Awake",
                                               "child.OnEnable", "grand.Awake", "grand.OnEnable"}));
    calls.clear();
    root->SetActive(false);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"root.OnDisable", "child.OnDisable", "grand.OnDisable"}));
    // Hiding the root changes only what the grandchild inherits. Its own flag stays on, which is
    // why it comes back when the root does.
    EXPECT_FALSE(grandchild->activeInHierarchy());
    EXPECT_TRUE(grandchild->activeSelf());
    calls.clear();
    root->SetActive(true);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"root.OnEnable", "child.OnEnable", "grand.OnEnable"}))
        << "Awake runs once";
}

TEST_F(LifecycleTest, ChildWithOwnFlagOffStaysAsleepWhenParentActivates) {
    Entity* root = world.CreateEntity("root");
    Entity* child = world.CreateEntity("child", root);
    // The child's own flag is off, so switching the root off and on again must not reach it, not
    // even for its first Awake.
    child->SetActive(false);
    child->AddComponent<Recorder>("child");
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_TRUE(calls.empty());
}

TEST_F(LifecycleTest, DestroyDisablesThenDestroysAndFreesAtEndOfFrame) {
    Entity* e = world.CreateEntity("e");
    Entity* child = world.CreateEntity("child", e);
    e->AddComponent<Recorder>("e");
    child->AddComponent<Recorder>("c");
    // Raw pointers cannot tell that their entity is gone, so the test watches both entities
    // through weak references.
    Ref<Entity> ref(e);
    Ref<Entity> childRef(child);
    calls.clear();
    world.Destroy(e);
    // The whole branch is disabled before the first OnDestroy, so no component is destroyed while
    // another in the branch is still enabled.
    EXPECT_EQ(calls, (std::vector<std::string>{"e.OnDisable", "c.OnDisable", "e.OnDestroy",
                                               "c.OnDestroy"}));
    EXPECT_FALSE(ref) << "a weak reference reads empty at once";
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(world.activeScene()->GetRootEntities().empty()) << "out of play at once";
    backend.Step();
    EXPECT_TRUE(calls.size() == 4) << "no Update after destruction";
}

TEST_F(LifecycleTest, PauseAndResumeReachActiveComponents) {
    Entity* e = world.CreateEntity("e");
    e->AddComponent<Recorder>("a");
    Entity* off = world.CreateEntity("off");
    off->AddComponent<Recorder>("off");
    off->SetActive(false);
    // Drops the wake-up calls and the OnDisable of "off", leaving only what the pause and the
    // resume cause.
    calls.clear();
    world.SetApplicationPaused(true);
    world.SetApplicationPaused(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Pause", "a.Resume"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdateButKeepsEntityActive) {
    Entity* e = world.CreateEntity("e");
    auto* r = e->AddComponent<Recorder>("a");
    r->logUpdates = true;
    // Disabled before its first frame, the component has not had Start either, and the Step below
    // must not give it one.
    r->SetEnabled(false);
    backend.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable"}));
    r->SetEnabled(true);
    backend.Step();
    EXPECT_EQ(calls.back(), "a.Update");
}

// A component off for a frame is taken off the lists and comes back at their end; one off
// and on again within a frame keeps its place.
TEST_F(LifecycleTest, AComponentEnabledAgainUpdatesInItsNewPlace) {
    struct Case {
        const char* name;
        bool frameBetween;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"off for a frame", true, {"b.Update", "c.Update", "a.Update"}},
        {"off and on within a frame", false, {"a.Update", "b.Update", "c.Update"}},
    };
    for (const Case& c : cases) {
        Entity* e = world.CreateEntity("e");
        Recorder* a = e->AddComponent<Recorder>("a");
        for (const char* tag : {"b", "c"})
            e->AddComponent<Recorder>(tag)->logUpdates = true;
        a->logUpdates = true;
        backend.Step();
        // All three have updated once in the order a, b, c. With a Step in between, a loses its
        // place and returns behind c; without one it stays in front.
        a->SetEnabled(false);
        if (c.frameBetween)
            backend.Step();
        a->SetEnabled(true);
        calls.clear();
        backend.Step();
        std::vector<std::string> updates;
        for (const std::string& call : calls)
            if (call.ends_with(".Update"))
                updates.push_back(call);
        EXPECT_EQ(updates, c.after) << c.name;
        // The old components must be gone before the next case, or their updates would mix with
        // those of the new a, b and c.
        world.Destroy(e);
        backend.Step();
    }
}

TEST_F(LifecycleTest, AnErrorEscapingAnyLifecycleCallIsLoggedAndTheGameGoesOn) {
    struct Case {
        const char* recorded;
        const char* call;  // as the log names it
        // Number of log entries expected over the two frames, the pause and the destruction below.
        int errors;
    };
    const Case cases[] = {{"Awake", "Awake", 1},
                          {"OnEnable", "OnEnable", 1},
                          {"Start", "Start", 1},
                          {"Update", "Update", 2},  // every frame, and every frame goes on
                          {"Pause", "OnApplicationPause", 1},
                          {"OnDisable", "OnDisable", 1},
                          {"OnDestroy", "OnDestroy", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recorded);
        calls.clear();
        log->Clear();
        Entity* broken = world.CreateEntity("Broken");
        auto* b = broken->AddComponent<Recorder>("b", c.recorded);
        b->logUpdates = true;
        // Built while the component still exists, because its type name is part of the text. For
        // the "Pause" case it reads "OnApplicationPause of", the type name, then "on 'Broken'
        // ended by an error: broken Pause".
        const std::string message = std::string(c.call) + " of " + b->TypeName() +
                                    " on 'Broken' ended by an error: broken " + c.recorded;
        // Added after the broken one, so it shows that an error does not cut off the components
        // that come later.
        Entity* healthy = world.CreateEntity("Healthy");
        healthy->AddComponent<Recorder>("h")->logUpdates = true;
        backend.Step();
        backend.Step();
        // Paused but never resumed, so the expected calls hold "Pause" and no "Resume".
        world.SetApplicationPaused(true);
        world.Destroy(broken);
        world.Destroy(healthy);
        backend.Step();

        std::vector<std::string> brokenCalls, healthyCalls;
        // Tags are one letter long, so the first character picks the list and substr(2) strips the
        // tag and the dot: "b.Update" becomes "Update".
        for (const std::string& call : calls)
            (call[0] == 'b' ? brokenCalls : healthyCalls).push_back(call.substr(2));
        const std::vector<std::string> everyCall = {"Awake",  "OnEnable", "Start",     "Update",
                                                    "Update", "Pause",    "OnDisable", "OnDestroy"};
        EXPECT_EQ(brokenCalls, everyCall) << "the broken component still gets every later call";
        EXPECT_EQ(healthyCalls, everyCall);
        EXPECT_EQ(log->Count(message), c.errors) << ::testing::PrintToString(log->Messages());
        // The total has to match as well, so an extra message of any other wording also fails the
        // case.
        EXPECT_EQ(log->entries.size(), static_cast<std::size_t>(c.errors));
    }
}

// A component that may have nothing to do: `real` ones sleep through the world, the others
// are asked every frame and return at once, as every component was before sleeping existed.
// What they do when awake comes from one script, so both kinds must give the same story.
class Napper : public Component {
  public:
    using Script = std::function<void(Napper&)>;
    Napper(int id, bool real, std::vector<int>* log, Script script)
        : id(id), real_(real), log_(log), script_(std::move(script)) {}

    // Both kinds set the flag; only the real one also leaves the world's updates. Rouse undoes the
    // same two steps.
    void Nap() {
        asleep_ = true;
        if (real_)
            SleepUpdates();
    }
    void Rouse() {
        asleep_ = false;
        if (real_)
            WakeUpdates();
    }
    const int id;

  protected:
    // A napping component returns before it logs or runs the script. The script draws from the
    // shared random sequence, so a draw made here while asleep would push the two stories apart.
    void Update() override {
        if (asleep_)
            return;
        log_->push_back(id);
        script_(*this);
    }

  private:
    bool real_;
    bool asleep_ = false;
    std::vector<int>* log_;
    Script script_;
};

// The order of Updates frame by frame, with components falling asleep in their Update and
// woken by others (before their turn, after it, between frames), disabled, enabled again and
// added while Updates run.
std::vector<int> NapperStory(bool real, unsigned seed) {
    World world;
    backend::HeadlessBackend backend(world);
    std::vector<int> log;
    std::vector<Napper*> all;
    std::uint32_t state = seed;
    // Gives a number from 0 to n - 1. The low bits of such a generator repeat quickly, the lowest
    // three at least every 8 draws, so they are shifted out before the remainder is taken.
    auto next = [&](std::uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    // Declared before add, which captures it by reference, and filled in before the first add
    // call. Each Napper keeps its own copy of the function, so one added earlier would hold an
    // empty one.
    std::function<void(Napper&)> script;
    auto add = [&] {
        Entity* e = world.CreateEntity("n");
        all.push_back(e->AddComponent<Napper>(static_cast<int>(all.size()), real, &log, script));
    };
    // Of eight equal draws, two put the component to sleep, one wakes, one disables and one adds a
    // component, and three do nothing. The component woken or disabled may be the caller itself,
    // or one before or after it in the order.
    script = [&](Napper& self) {
        switch (next(8)) {
            case 0:
            case 1:
                self.Nap();
                break;
            case 2:
                all[next(static_cast<std::uint32_t>(all.size()))]->Rouse();
                break;
            case 3:
                all[next(static_cast<std::uint32_t>(all.size()))]->SetEnabled(false);
                break;
            case 4:
                // The world starts with 12 components and stops growing at 40; at the limit this
                // draw does nothing.
                if (all.size() < 40)
                    add();
                break;
            default:
                break;
        }
    };
    for (int i = 0; i < 12; ++i)
        add();
    for (int frame = 0; frame < 60; ++frame) {
        // A tap between frames wakes one and enables another again.
        all[next(static_cast<std::uint32_t>(all.size()))]->Rouse();
        // The script only ever disables, so this is the one place where a component can come back.
        all[next(static_cast<std::uint32_t>(all.size()))]->SetEnabled(true);
        // Ids count up from 0, so -1 cannot be mistaken for one.
        log.push_back(-1);
        backend.Step();
    }
    return log;
}

TEST(SleepingUpdates, RunInTheOrderAndTheFramesTheyWouldAwake) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        const std::vector<int> asked = NapperStory(false, seed);
        const std::vector<int> slept = NapperStory(true, seed);
        // Where the stories part, frame by frame (-1 starts a frame).
        std::size_t at = 0;
        // Stops at the first entry that differs, or at the end of the shorter story.
        while (at < slept.size() && at < asked.size() && slept[at] == asked[at])
            ++at;
        // The message shows up to 20 entries before the split and 10 from it on. The test for 20
        // keeps the unsigned subtraction from wrapping: a split at 5 starts at 0, one at 50 starts
        // at 30.
        const std::size_t from = at < 20 ? 0 : at - 20;
        auto window = [&](const std::vector<int>& v) {
            const std::size_t to = std::min(v.size(), at + 10);
            return ::testing::PrintToString(std::vector<int>(
                v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(to)));
        };
        ASSERT_EQ(slept, asked) << "seed " << seed << ": asleep " << window(slept)
                                << ", asked " << window(asked);
    }
}

// A component woken in the middle of the frame's Updates: before its turn it still gets it,
// after its turn it waits for the next frame.
TEST(SleepingUpdates, AWakeDuringUpdatesKeepsTheListingOrder) {
    World world;
    backend::HeadlessBackend backend(world);
    std::vector<int> log;
    std::vector<Napper*> n;
    std::function<void(Napper&)> script = [&](Napper& self) {
        // Acts only in the second frame, after 0 and 2 have been put to sleep between the Steps.
        if (self.id == 1 && world.time.frameCount == 2) {
            n[0]->Rouse();
            n[2]->Rouse();
        }
    };
    for (int i = 0; i < 3; ++i)
        n.push_back(world.CreateEntity("n")->AddComponent<Napper>(i, true, &log, script));
    backend.Step();
    n[0]->Nap();
    n[2]->Nap();
    log.clear();
    backend.Step();
    // Component 1 wakes both in its turn. The turn of 0 has passed, so it waits a frame, while 2
    // is still to come and updates at once.
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    log.clear();
    backend.Step();
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2}));
}

TEST(TransformTest, ReparentingKeepsWorldPlacement) {
    World world;
    Entity* a = world.CreateEntity("a");
    a->transform().SetLocalPosition({10, 5, 1});
    a->transform().SetLocalScale({2, 2, 1});
    Entity* b = world.CreateEntity("b");
    b->transform().SetLocalPosition({12, 9, 3});
    b->SetParent(a, true);
    // The local position undoes the parent's offset, then its scale: x is (12 - 10) / 2 = 1, y is
    // (9 - 5) / 2 = 2 and z is (3 - 1) / 1 = 2.
    EXPECT_FLOAT_EQ(b->transform().localPosition().x, 1);
    EXPECT_FLOAT_EQ(b->transform().localPosition().y, 2);
    EXPECT_FLOAT_EQ(b->transform().localPosition().z, 2);
    // Under a parent scaled by 2, a local scale of 0.5 keeps the world scale at 1.
    EXPECT_FLOAT_EQ(b->transform().localScale().x, 0.5f);
    Vec3 w = b->transform().position();
    EXPECT_FLOAT_EQ(w.x, 12);
    EXPECT_FLOAT_EQ(w.y, 9);
    EXPECT_FLOAT_EQ(w.z, 3);
    Vec3 local = a->transform().InverseTransformPoint({14, 7, 1});
    // (14 - 10) / 2 = 2 and (7 - 5) / 2 = 1.
    EXPECT_FLOAT_EQ(local.x, 2);
    EXPECT_FLOAT_EQ(local.y, 1);
}

TEST(TransformTest, WritesThatChangeAPlacementCountAsAChangeOfThePicture) {
    World world;
    Entity* e = world.CreateEntity("e");
    Transform& t = e->transform();
    struct Write {
        const char* what;
        std::function<void()> write;
        bool changes;
    };
    // The writes run in this order on one entity, so a "same" entry repeats the value set just
    // before it. Moving entries around would change which writes count as changes.
    const std::vector<Write> writes = {
        {"a new position",
         [&] {
             t.SetLocalPosition({1, 2, 3});
         },
         true},
        {"the same position",
         [&] {
             t.SetLocalPosition({1, 2, 3});
         },
         false},
        {"a new rotation", [&] { t.SetLocalRotation(30); }, true},
        {"the same rotation", [&] { t.SetLocalRotation(30); }, false},
        {"a new scale",
         [&] {
             t.SetLocalScale({2, 2, 1});
         },
         true},
        {"the same scale",
         [&] {
             t.SetLocalScale({2, 2, 1});
         },
         false},
        {"a new world position",
         [&] {
             t.SetPosition({5, 5, 5});
         },
         true},
        {"the entity hidden", [&] { e->SetActive(false); }, true},
        {"a child made", [&] { world.CreateEntity("child", e); }, true},
    };
    for (const Write& w : writes) {
        const std::uint64_t before = world.changeCount();
        w.write();
        // Only whether the count moved is compared, since one write may add more than one.
        EXPECT_EQ(world.changeCount() != before, w.changes) << w.what;
    }
}

TEST(TransformTest, SiblingOrderMovesToLast) {
    World world;
    Entity* root = world.CreateEntity("root");
    Entity* a = world.CreateEntity("a", root);
    Entity* b = world.CreateEntity("b", root);
    EXPECT_EQ(a->GetSiblingIndex(), 0);
    a->SetAsLastSibling();
    // Moving a to the end leaves b in front.
    EXPECT_EQ(root->children(), (std::vector<Entity*>{b, a}));
}

class Mark : public Component {};

// What a look-up below `e` finds, walked afresh by hand.
void WalkByHand(Entity* e, bool includeInactive, std::vector<Mark*>& out) {
    // Leaving here skips the whole branch, because nothing below an inactive entity is active in
    // the hierarchy.
    if (!includeInactive && !e->activeInHierarchy())
        return;
    for (Mark* m : e->GetComponents<Mark>())
        out.push_back(m);
    for (Entity* child : e->children())
        WalkByHand(child, includeInactive, out);
}

// Look-ups below an entity are remembered between frames: every change of the tree must
// show in the next answer. Each case asks first, changes one thing, then asks again.
TEST(HierarchyTest, ALookUpBelowAnEntitySeesEveryChangeOfTheTree) {
    // The look-up starts at root, with a and b below it and c below b; elsewhere starts outside,
    // so it can be moved in, copied or used as a new parent.
    struct Tree {
        Entity *root, *a, *b, *c, *elsewhere;
    };
    struct Case {
        const char* change;
        std::function<void(World&, Tree&)> apply;
    };
    const std::vector<Case> cases = {
        {"a component added", [](World&, Tree& t) { t.b->AddComponent<Mark>(); }},
        {"a component destroyed", [](World& w, Tree& t) { w.Destroy(t.a->GetComponent<Mark>()); }},
        {"a component disabled (still found)",
         [](World&, Tree& t) { t.a->GetComponent<Mark>()->SetEnabled(false); }},
        {"an entity hidden", [](World&, Tree& t) { t.a->SetActive(false); }},
        {"a hidden entity shown", [](World&, Tree& t) { t.c->SetActive(true); }},
        {"an entity made below",
         [](World& w, Tree& t) { w.CreateEntity("d", t.b)->AddComponent<Mark>(); }},
        {"an entity destroyed", [](World& w, Tree& t) { w.Destroy(t.b); }},
        {"an entity moved out", [](World&, Tree& t) { t.a->SetParent(t.elsewhere); }},
        {"an entity moved in", [](World&, Tree& t) { t.elsewhere->SetParent(t.b); }},
        {"siblings reordered", [](World&, Tree& t) { t.a->SetAsLastSibling(); }},
        {"a sibling moved first", [](World&, Tree& t) { t.b->SetAsFirstSibling(); }},
        {"a copy made below",
         [](World& w, Tree& t) {
             Entity* copy = w.Instantiate(t.elsewhere, t.root);
             // A failed ASSERT returns from this lambda only, so the comparisons after the change
             // still run.
             ASSERT_NE(copy, nullptr);
         }},
    };
    for (const Case& c : cases) {
        // Each setting gets a new world, so neither the change nor a remembered answer carries
        // over.
        for (bool includeInactive : {false, true}) {
            World world;
            backend::HeadlessBackend backend(world);
            Tree t;
            t.root = world.CreateEntity("root");
            t.root->AddComponent<Mark>();
            t.a = world.CreateEntity("a", t.root);
            t.a->AddComponent<Mark>();
            t.b = world.CreateEntity("b", t.root);
            t.c = world.CreateEntity("c", t.b);
            t.c->AddComponent<Mark>();
            // Hidden with a mark on it, c tells the two settings apart: before the change the
            // look-up finds root and a, or root, a and c with inactive ones included.
            t.c->SetActive(false);
            auto recipe = std::make_shared<const Recipe>([](World& w, Entity* parent) {
                Entity* e = w.CreateEntity("elsewhere", parent);
                e->AddComponent<Mark>();
                return e;
            });
            t.elsewhere = world.Build(recipe);
            backend.Step();
            (void)t.root->GetComponentsInChildren<Mark>(includeInactive);
            // The look-up just above, its result unused, gives the tree an answer to remember.
            // Without it the change would be followed by a first walk, and a stale answer could
            // not show.
            c.apply(world, t);
            std::vector<Mark*> want;
            WalkByHand(t.root, includeInactive, want);
            EXPECT_EQ(t.root->GetComponentsInChildren<Mark>(includeInactive), want)
                << c.change << (includeInactive ? ", inactive included" : "");
            // Asks again after a frame, once the end-of-frame work on destroyed parts is done. The
            // expected list is walked anew instead of being kept from before the Step.
            backend.Step();
            if (t.root->IsAlive()) {
                want.clear();
                WalkByHand(t.root, includeInactive, want);
                EXPECT_EQ(t.root->GetComponentsInChildren<Mark>(includeInactive), want)
                    << c.change << ", a frame later";
            }
        }
    }
}

}  // namespace
