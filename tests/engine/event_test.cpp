#include <gtest/gtest.h>

#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

struct Listener {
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
    e.Subscribe(&first, &Listener::OnValueUnsubscribeOther);
    e.Subscribe(&second, &Listener::OnValue);
    e.Raise(1);
    EXPECT_TRUE(second.got.empty()) << "removed during the raise, not called";

    Event<int> f;
    third.source = &f;
    third.other = &second;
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
    EXPECT_EQ(d->calls, 1);
    EXPECT_EQ(e.Count(), 0);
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
