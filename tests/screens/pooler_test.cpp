#include <gtest/gtest.h>

#include "screens/pooler.h"
#include "support/engine_fixture.h"

using namespace engine;
using namespace Packs;

namespace {

class Item : public ObjPooler {
  public:
    int content = 0;
};

class PoolerTest : public testing_support::EngineTest {
  protected:
    // The recipe's lambda keeps the pointer and not the text, so name has to outlive the recipe;
    // the tests pass string literals. The 7 differs from the default 0, so a copy that lost its
    // configuration would show.
    Item* MakeTemplate(const char* name) {
        auto recipe = std::make_shared<const Recipe>([name](World& w, Entity* parent) {
            Entity* e = w.CreateEntity(name, parent);
            e->AddComponent<Item>()->content = 7;
            return e;
        });
        return world.Build(recipe, list)->GetComponent<Item>();
    }
    int ActiveCount(Pooler::PoolerStore& store) {
        int n = 0;
        for (auto it = store.ListActive().begin(); it != store.ListActive().end(); ++it)
            ++n;
        return n;
    }
    Entity* list = world.CreateEntity("list");
    Pooler pooler;
};

TEST_F(PoolerTest, NullTemplateGivesNullAndCreatesNoStore) {
    EXPECT_EQ(pooler.GetObj<Item>(nullptr, list), nullptr);
    EXPECT_EQ(pooler.StoreCount(), 0u);
}

TEST_F(PoolerTest, NewElementIsNotHandedOutAgainUntilHidden) {
    Item* templ = MakeTemplate("row");
    Item* a = pooler.GetObj(templ, list);
    Item* b = pooler.GetObj(templ, list);
    EXPECT_NE(a, b) << "a just-made element is DontKnow, not free";
    EXPECT_EQ(a->PoolerStatus, ObjPoolerStatus::DontKnow);
    EXPECT_EQ(a->content, 7) << "the copy keeps the template's configuration";
    EXPECT_EQ(ActiveCount(pooler.GetPooler(templ)), 0) << "DontKnow is not Active";

    a->Active();
    b->Active();
    EXPECT_EQ(ActiveCount(pooler.GetPooler(templ)), 2);
    b->Inactive();
    Item* c = pooler.GetObj(templ, list);
    Item* d = pooler.GetObj(templ, list);
    EXPECT_EQ(c, b) << "a hidden element is reused";
    EXPECT_EQ(d, b) << "and handed out again until it is shown";
    EXPECT_EQ(c->PoolerStatus, ObjPoolerStatus::Inactive) << "handed out unchanged";
}

TEST_F(PoolerTest, InActiveAllHidesEverythingIncludingUnshownAndReusesFirstMade) {
    Item* templ = MakeTemplate("row");
    Item* first = pooler.GetObj(templ, list);
    first->Active();
    Item* unshown = pooler.GetObj(templ, list);
    pooler.InActiveAll();
    EXPECT_EQ(unshown->PoolerStatus, ObjPoolerStatus::Inactive);
    EXPECT_FALSE(unshown->entity()->activeSelf());
    EXPECT_EQ(ActiveCount(pooler.GetPooler(templ)), 0);
    // Both elements are free by now, so this request shows which one the search prefers: the one
    // made first.
    EXPECT_EQ(pooler.GetObj(templ, list), first);
}

TEST_F(PoolerTest, EqualTemplatesOnDifferentEntitiesGetSeparateStores) {
    Item* t1 = MakeTemplate("row");
    Item* t2 = MakeTemplate("row");
    Item* a = pooler.GetObj(t1, list);
    // Shown and hidden again, a is free. If both templates shared a store, the next request would
    // return it.
    a->Active();
    a->Inactive();
    Item* b = pooler.GetObj(t2, list);
    EXPECT_NE(a, b);
    EXPECT_EQ(pooler.StoreCount(), 2u);
}

TEST_F(PoolerTest, ParentChangeKeepsWorldPlacement) {
    Item* templ = MakeTemplate("row");
    templ->entity()->transform().SetLocalPosition({3, 4, 0});
    list->transform().SetLocalPosition({1, 1, 0});
    Entity* other = world.CreateEntity("other");
    other->transform().SetLocalPosition({10, 0, 0});
    Item* a = pooler.GetObj(templ, other);
    EXPECT_EQ(a->entity()->parent(), other);
    EXPECT_FLOAT_EQ(a->transform().position().x, 4);
    EXPECT_FLOAT_EQ(a->transform().localPosition().x, -6);
}

TEST_F(PoolerTest, ElementsDestroyedWithTheirParentReadAsGone) {
    Item* templ = MakeTemplate("row");
    Entity* row = world.CreateEntity("rows");
    Item* shown = pooler.GetObj(templ, row);
    shown->Active();
    // One element dies while Active and one while Inactive, so both the active listing and the
    // search for a free element have to notice that their entry is gone.
    Item* hidden = pooler.GetObj(templ, row);
    hidden->Inactive();
    world.Destroy(row);
    backend.Step();  // the rows' memory is freed at the end of the frame
    Pooler::PoolerStore& store = pooler.GetPooler(templ);
    EXPECT_EQ(ActiveCount(store), 0);
    pooler.InActiveAll();
    Item* fresh = pooler.GetObj(templ, list);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->PoolerStatus, ObjPoolerStatus::DontKnow) << "a new copy, not a freed one";
    EXPECT_EQ(fresh->entity()->parent(), list);
}

}  // namespace
