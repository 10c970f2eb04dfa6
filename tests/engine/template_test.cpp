/*
 * Checks what a world does when it copies an entity built from a recipe. The lamp recipe makes a
 * root holding a switch and a child holding a light, wired to each other. The tests build that
 * template, instantiate it, and compare the copy's identity, wiring, placement and awake state
 * with the template's.
 */
#include <gtest/gtest.h>

#include "engine/component.h"
#include "engine/entity.h"
#include "engine/world.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class Light : public Component {
  public:
    int power = 0;
    bool awake = false;

  protected:
    void Awake() override { awake = true; }
};

class Switch : public Component {
  public:
    Light* light = nullptr;  // internal wiring
    void Press() { light->power += 1; }
};

using TemplateTest = testing_support::EngineTest;

std::shared_ptr<const Recipe> LampRecipe() {
    return std::make_shared<const Recipe>([](World& w, Entity* parent) {
        Entity* root = w.CreateEntity("Lamp", parent);
        // Deactivated before the bulb gets its light, so Awake does not run during the build; the
        // asleep test depends on this order.
        root->SetActive(false);
        Entity* bulb = w.CreateEntity("Bulb", root);
        auto* light = bulb->AddComponent<Light>();
        light->power = 3;
        root->AddComponent<Switch>()->light = light;
        return root;
    });
}

TEST_F(TemplateTest, CopyHasNewIdentityIntactWiringAndTemplatePlacement) {
    Entity* holder = world.CreateEntity("holder");
    Entity* templ = world.Build(LampRecipe(), holder);
    templ->transform().SetLocalPosition({2, 3, 4});
    // Moves the template to 2 + 1 = 3 and 3 + 1 = 4 in the world; the parentless copy must land
    // there, not at its local (2, 3).
    holder->transform().SetLocalPosition({1, 1, 0});
    templ->SetActive(true);

    Entity* copy = world.Instantiate(templ);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetInstanceID(), templ->GetInstanceID());
    EXPECT_EQ(copy->name, "Lamp");
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_FLOAT_EQ(copy->transform().position().x, 3);
    EXPECT_FLOAT_EQ(copy->transform().position().y, 4);

    auto* sw = copy->GetComponent<Switch>();
    auto* light = copy->GetComponentInChildren<Light>();
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(sw->light, light) << "the copy's switch drives the copy's own light";
    EXPECT_NE(light, templ->GetComponentInChildren<Light>());
    EXPECT_TRUE(light->awake);
    // Raises 3 to 4 through the copied pointer; the template's light staying at 3 proves nothing
    // is shared.
    sw->Press();
    EXPECT_EQ(light->power, 4);
    EXPECT_EQ(templ->GetComponentInChildren<Light>()->power, 3);
}

TEST_F(TemplateTest, CopyOfInactiveTemplateStaysAsleep) {
    Entity* templ = world.Build(LampRecipe());
    Entity* copy = world.Instantiate(templ);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_FALSE(copy->GetComponentInChildren<Light>(true)->awake);
    copy->SetActive(true);
    EXPECT_TRUE(copy->GetComponentInChildren<Light>()->awake);
}

TEST_F(TemplateTest, EntityWithoutRecipeCannotBeCopied) {
    // Made directly rather than through Build, so it carries no recipe.
    Entity* plain = world.CreateEntity("plain");
    EXPECT_EQ(world.Instantiate(plain), nullptr);
    EXPECT_EQ(log->entries.back().level, core::LogLevel::Error);
}

}  // namespace
