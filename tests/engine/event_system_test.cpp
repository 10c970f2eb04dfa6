#include <gtest/gtest.h>

#include <memory>

#include "engine/ui.h"
#include "engine/world.h"

namespace {

TEST(EventSystemTest, CurrentIsGoneWithItsWorld) {
    auto world = std::make_unique<engine::World>();
    world->CreateEntity("events")->AddComponent<engine::EventSystem>();
    ASSERT_NE(engine::EventSystem::current(), nullptr);
    world.reset();
    EXPECT_EQ(engine::EventSystem::current(), nullptr);
}

}  // namespace
