/*
 * Exercises Event and BoundEvent through handlers that write what they receive into vectors or
 * counters, which are compared after a Raise. The first tests change the subscriptions by hand,
 * also from inside a running handler. The later ones let a subscription end with its observer,
 * with the owner named at Subscribe, or with the Subscription guard that Subscribe returned.
 * Observers that are components belong to a World, so their destruction goes through Destroy and
 * the end of the frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// The handlers that change subscriptions record their value first, so an entry in got proves the
// handler ran even when it removed itself. They dereference source unchecked, so it must be set
// before a raise reaches them.
struct Listener : Object {
    Event<int>* source = nullptr;
    Listener* other = nullptr;
    std::vector<int> got;
    void OnValue(int v) { got.push_back(v); }
    void OnValueUnsubscribeOther(int v) {
        got.push_back(v);
        source->Unsubscribe(other, &Listener::OnValue);
    }
    void OnValueUnsubscribeSelf(int v) {
        got.push_back(v);
        source->Unsubscribe(this, &Listener::OnValueUnsubscribeSelf);
    }
    void OnValueSubscribeOther(int v) {
        got.push_back(v);
        source->Subscribe(other, &Listener::OnValue);
    }
};

TEST(EventTest, UnsubscribeByTargetAndMethod) {
    Event<int> e;
    Listener a, b;
    e.Subscribe(&a, &Listener::OnValue);
    e.Subscribe(&b, &Listener::OnValue);
    e.Unsubscribe(&a, &Listener::OnValue);
    e.Unsubscribe(&a, &Listener::OnValueSubscribeOther);  // never subscribed: no effect
    e.Raise(7);
    EXPECT_TRUE(a.got.empty());
    EXPECT_EQ(b.got, (std::vector<int>{7}));
}

TEST(EventTest, ChangesDuringARaise) {
    Event<int> e;
    Listener first, second, third;
    first.source = &e;
    first.other = &second;
    // The order matters: first runs before second and removes it while second's turn is still to
    // come.
    e.Subscribe(&first, &Listener::OnValueUnsubscribeOther);
    e.Subscribe(&second, &Listener::OnValue);
    e.Raise(1);
    EXPECT_TRUE(second.got.empty()) << "removed during the raise, not called";

    Event<int> f;
    third.source = &f;
    third.other = &second;
    // The handler subscribes second again during Raise(3), and that addition waits as well, so
    // second holds one 3 and not two.
    f.Subscribe(&third, &Listener::OnValueSubscribeOther);
    f.Raise(2);
    EXPECT_TRUE(second.got.empty()) << "added during the raise, called from the next one";
    f.Raise(3);
    EXPECT_EQ(second.got, (std::vector<int>{3}));

    Event<int> g;
    Listener self;
    self.source = &g;
    g.Subscribe(&self, &Listener::OnValueUnsubscribeSelf);
    g.Raise(4);
    g.Raise(5);
    EXPECT_EQ(self.got, (std::vector<int>{4}));
}

class DyingListener : public Component {
  public:
    int calls = 0;
    void OnRaise() { ++calls; }
};

TEST(EventTest, DestroyedObserverIsNeverCalled) {
    World world;
    auto* d = world.CreateEntity("d")->AddComponent<DyingListener>();
    Event<> e;
    e.Subscribe(d, &DyingListener::OnRaise);
    e.Raise();
    world.Destroy(d->entity());
    e.Raise();
    // d can still be read here because a destroyed component's memory is freed at the end of the
    // frame, and no Step has run since Destroy.
    EXPECT_EQ(d->calls, 1);
    EXPECT_EQ(e.Count(), 0);
}

// The observer's handler touches the observer itself, as every `[this]` handler does; once
// it is destroyed (and its memory freed at the end of the frame) a raise must not reach it.
class Watcher : public Component {
  public:
    Event<>* source = nullptr;
    // Points to a counter outside the watcher, so the count can still be read once the watcher's
    // memory is gone.
    int* calls = nullptr;
    void Count() { ++*calls; }
};

TEST(EventTest, AnObserverDestroyedWhileSubscribedIsNeverCalled) {
    struct Case {
        const char* name;
        void (*subscribe)(Watcher&);
    };
    const Case cases[] = {
        {"member function", [](Watcher& w) { w.source->Subscribe(&w, &Watcher::Count); }},
        {"handler with its owner",
         [](Watcher& w) { w.source->Subscribe(&w, [&w] { w.Count(); }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Event<> e;
        int calls = 0;
        auto* w = world.CreateEntity("watcher")->AddComponent<Watcher>();
        w->source = &e;
        w->calls = &calls;
        c.subscribe(*w);
        e.Raise();
        EXPECT_EQ(calls, 1);
        // The raise right after Destroy meets a watcher that is destroyed but still allocated; the
        // one after Step meets freed memory. Neither may add to the count of 1.
        world.Destroy(w->entity());
        e.Raise();
        world.Step(0.016f, 0.016f);  // frees the watcher's memory
        e.Raise();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(e.Count(), 0);
        EXPECT_TRUE(e.Empty());
    }

    // Not an engine object: the guard it keeps ends the subscription with it.
    struct Plain {
        int calls = 0;
        Subscription held;
    };
    Event<> e;
    auto plain = std::make_unique<Plain>();
    // Points into plain, so it may be read only before plain.reset(). After that the check is on
    // Count() alone.
    int* seen = &plain->calls;
    plain->held = e.Subscribe([p = plain.get()] { ++p->calls; });
    e.Raise();
    EXPECT_EQ(*seen, 1);
    plain.reset();
    e.Raise();
    EXPECT_EQ(e.Count(), 0);
}

// Raise(1) gives 1, 10, 100 in order of subscription. Unsubscribe(owner) drops the 10 * v handler,
// so Raise(2) gives 2, 200. With the guard reset, Raise(3) leaves just 3.
TEST(EventTest, HandlersWithAnOwnerGoOneByOneAndAGuardEndsItsOwn) {
    World world;
    auto* owner = world.CreateEntity("owner")->AddComponent<Watcher>();
    Event<int> e;
    std::vector<int> got;
    e.Subscribe(owner, [&](int v) { got.push_back(v); });
    e.Subscribe(owner, [&](int v) { got.push_back(10 * v); });
    Subscription guard = e.Subscribe([&](int v) { got.push_back(100 * v); });
    EXPECT_TRUE(guard.Active());
    e.Raise(1);
    e.Unsubscribe(owner);  // the most recent of the owner's handlers
    e.Raise(2);
    guard.Reset();
    EXPECT_FALSE(guard.Active());
    e.Raise(3);
    EXPECT_EQ(got, (std::vector<int>{1, 10, 100, 2, 200, 3}));

    Subscription moved;
    {
        Subscription inner = e.Subscribe([&](int v) { got.push_back(-v); });
        // inner is destroyed at the end of this block and must not take the subscription with it,
        // since moved now holds it.
        moved = std::move(inner);
    }
    e.Raise(4);
    EXPECT_EQ(got.back(), -4) << "a moved guard keeps its handler";
}

TEST(EventTest, AGuardMayOutliveItsEvent) {
    // Declared outside the block so that the event dies first; afterwards the guard must read
    // inactive, and Reset must cope with an event that no longer exists.
    Subscription guard;
    {
        Event<> e;
        guard = e.Subscribe([] {});
        EXPECT_EQ(e.Count(), 1);
    }
    EXPECT_FALSE(guard.Active());
    guard.Reset();
}

TEST(EventTest, BoundEventInvokesListenersInOrder) {
    BoundEvent<int> b;
    std::vector<int> got;
    b.AddListener([&](int v) { got.push_back(v); });
    b.AddListener([&](int v) { got.push_back(v * 10); });
    b.Invoke(2);
    EXPECT_EQ(got, (std::vector<int>{2, 20}));
}

}  // namespace
