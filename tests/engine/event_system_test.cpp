#include <gtest/gtest.h>

#include <memory>

#include "engine/ui.h"
#include "engine/world.h"

namespace {

// Worlds live side by side (the simulator makes one per level): each has its own dispatcher,
// and one going does not touch another's.
TEST(EventSystemTest, CurrentIsGoneWithItsWorld) {
    auto first = std::make_unique<engine::World>();
    auto* firstEvents = first->CreateEntity("events")->AddComponent<engine::EventSystem>();
    engine::World second;
    EXPECT_EQ(second.eventSystem(), nullptr);
    auto* secondEvents = second.CreateEntity("events")->AddComponent<engine::EventSystem>();
    EXPECT_EQ(first->eventSystem(), firstEvents);
    EXPECT_EQ(second.eventSystem(), secondEvents);
    first.reset();
    EXPECT_EQ(second.eventSystem(), secondEvents);
    second.Destroy(secondEvents->entity());
    EXPECT_EQ(second.eventSystem(), nullptr);
}

}  // namespace
