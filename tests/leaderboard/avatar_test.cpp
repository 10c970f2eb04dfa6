// Avatar pictures, the current-avatar view and the avatar choice popup.
#include <gtest/gtest.h>

#include "core/asset_paths.h"
#include "engine/ui.h"
#include "icons/avatar_atlas.h"
#include "leaderboard/avatar_getter.h"
#include "leaderboard/avatar_item_template.h"
#include "leaderboard/current_avatar_view.h"
#include "leaderboard/leaderboard_manager.h"
#include "leaderboard/popup_change_avatar.h"
#include "support/engine_fixture.h"

namespace {

using Packs::AvatarItem;
using Packs::PopupChangeAvatar;

// Sets up six pictures named a0 to a5, a getter that looks them up for the player's current
// avatar, and a counter of changes to the player's public data. The subscription is a member, so
// counting lasts for the whole test.
class AvatarTest : public testing_support::EngineTest {
  protected:
    AvatarTest() {
        manager = world.CreateAsset<Packs::LeaderboardManager>("LeaderboardManager");
        store = world.CreateAsset<GameComponents::IconStore>("Avatars");
        for (int i = 0; i < 6; ++i)
            store->icons.push_back(world.CreateAsset<engine::Sprite>("a" + std::to_string(i)));
        getter = world.CreateAsset<Packs::AvatarGetter>("AvatarGetter");
        getter->iconStore = store;
        getter->leaderboardManager = manager;
        counting = manager->CurrentPublicData.OnDataChanged.Subscribe([this] { ++changes; });
    }

    // The root stays inactive while the popup's fields are filled in. The cell in the grid is only
    // a template for the cells beside it, and it comes from a recipe because a world refuses to
    // copy an entity without one.
    PopupChangeAvatar* MakePopup() {
        engine::Entity* root = world.CreateEntity("PopupChangeAvatar");
        root->SetActive(false);
        auto* popup = root->AddComponent<PopupChangeAvatar>();
        engine::Entity* grid = world.CreateEntity("Grid", root);
        popup->avatarItem =
            world.Build(Packs::AvatarItemRecipe(), grid)->GetComponent<AvatarItem>();
        popup->avatarGetter = getter;
        popup->leaderboardManager = manager;
        popup->actionSetPlayerAvatarView.AddListener([this](engine::Sprite* s) { preview = s; });
        return popup;
    }
    static std::vector<AvatarItem*> Cells(PopupChangeAvatar* popup) {
        std::vector<AvatarItem*> cells;
        // Walks the grid's children in order, leaving out the template and any inactive cell, so
        // the result lines up with the picture indices.
        for (engine::Entity* child : popup->avatarItem->entity()->parent()->children())
            if (child != popup->avatarItem->entity() && child->activeSelf())
                cells.push_back(child->GetComponent<AvatarItem>());
        return cells;
    }
    static engine::Sprite* Picture(AvatarItem* item) {
        return item->entity()->FindChild("Picture")->GetComponent<engine::Image>()->sprite();
    }
    static bool Selected(AvatarItem* item) {
        // Both markers must agree: a cell showing Active and Inactive together does not count as
        // selected.
        return item->entity()->FindChild("Active")->activeSelf() &&
               !item->entity()->FindChild("Inactive")->activeSelf();
    }

    Packs::LeaderboardManager* manager = nullptr;
    GameComponents::IconStore* store = nullptr;
    Packs::AvatarGetter* getter = nullptr;
    engine::Sprite* preview = nullptr;
    int changes = 0;
    engine::Subscription counting;
};

TEST_F(AvatarTest, GetterLooksUpByIndexWithWrapAround) {
    manager->CurrentPublicData.SetAvatar(2);
    EXPECT_EQ(getter->GetCurrentAvatar(), store->icons[2]);
    // A negative index gives the first picture instead of wrapping to the last. Past the end it
    // wraps, 8 mod 6 = 2, and logs an error.
    EXPECT_EQ(getter->GetAvatar(-1), store->icons[0]);
    EXPECT_EQ(getter->GetAvatar(8), store->icons[2]);
    EXPECT_TRUE(log->Contains(core::LogLevel::Error, "Request Index: 8 But Icons Count: 6"));
    EXPECT_EQ(getter->GetAllAvatars().size(), 6u);
}

TEST_F(AvatarTest, CurrentAvatarViewFollowsThePlayersChoiceWhileEnabled) {
    engine::Entity* e = world.CreateEntity("Avatar");
    e->SetActive(false);
    auto* view = e->AddComponent<Packs::CurrentAvatarView>();
    view->leaderboardManager = manager;
    view->avatarGetter = getter;
    engine::Sprite* shown = nullptr;
    view->actionSetAvatar.AddListener([&](engine::Sprite* s) { shown = s; });
    // Enabling the view reports the current avatar straight away, which is picture 0 because none
    // has been chosen yet.
    e->SetActive(true);
    EXPECT_EQ(shown, store->icons[0]);
    manager->CurrentPublicData.SetAvatar(4);
    EXPECT_EQ(shown, store->icons[4]);
    e->SetActive(false);
    manager->CurrentPublicData.SetAvatar(1);
    // The change to 1 came while the view was disabled, so the listener still holds picture 4.
    EXPECT_EQ(shown, store->icons[4]);
}

TEST_F(AvatarTest, OpeningShowsOneCellPerPictureWithTheCurrentOneSelected) {
    manager->CurrentPublicData.SetAvatar(3);
    // Choosing avatar 3 above already counted as a change; from here on only the popup's own
    // actions are counted.
    changes = 0;
    PopupChangeAvatar* popup = MakePopup();
    popup->Open();
    auto cells = Cells(popup);
    ASSERT_EQ(cells.size(), 6u);
    EXPECT_FALSE(popup->avatarItem->entity()->activeSelf());
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(cells[i]->AvatarId(), i);
        EXPECT_EQ(Picture(cells[i]), store->icons[i]);
        EXPECT_EQ(Selected(cells[i]), i == 3) << i;
    }
    EXPECT_EQ(preview, store->icons[3]);

    // Choosing another and closing without saving changes nothing.
    cells[5]->TriggerClick();
    EXPECT_TRUE(Selected(cells[5]));
    EXPECT_FALSE(Selected(cells[3]));
    EXPECT_EQ(preview, store->icons[5]);
    popup->Close();
    EXPECT_EQ(manager->CurrentPublicData.AvatarId(), 3);

    // Reopening reuses the cells and starts from the saved choice again.
    popup->Open();
    auto again = Cells(popup);
    // Compares pointers, so equality means the same cell objects were kept, not that new ones look
    // alike.
    EXPECT_EQ(again, cells);
    EXPECT_TRUE(Selected(cells[3]));
    EXPECT_FALSE(Selected(cells[5]));

    // Saving the current avatar raises nothing; saving another raises one change.
    popup->Save();
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(popup->Showing());
    popup->Open();
    Cells(popup)[1]->TriggerClick();
    popup->Save();
    EXPECT_EQ(manager->CurrentPublicData.AvatarId(), 1);
    // The counter has stood at 0 through clicks, closing and saving the same avatar; only the move
    // from 3 to 1 raises it.
    EXPECT_EQ(changes, 1);
}

TEST_F(AvatarTest, AnAvatarOutsideTheListOpensWithNothingSelectedAndSaveOnlyCloses) {
    manager->CurrentPublicData.SetAvatar(40);
    changes = 0;
    PopupChangeAvatar* popup = MakePopup();
    popup->Open();
    // Identifier 40 matches none of the six cells. Wrapping would give 40 mod 6 = 4, yet cell 4
    // must stay unselected too.
    for (AvatarItem* cell : Cells(popup))
        EXPECT_FALSE(Selected(cell));
    EXPECT_EQ(popup->SelectedAvatarItem(), nullptr);
    // With nothing selected, saving has no identifier to write, so the stored 40 survives and no
    // change is raised.
    popup->Save();
    EXPECT_EQ(manager->CurrentPublicData.AvatarId(), 40);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(popup->Showing());
}

TEST_F(AvatarTest, TheGamesAvatarAtlasLoadsInOrderWithRectanglesFromTheBottom) {
    GameComponents::IconStore* avatars =
        Packs::LoadAvatarIconStore(world, core::AssetPaths::Default().AvatarAtlas());
    ASSERT_EQ(avatars->GetAllIcons().size(), 22u);
    engine::Sprite* first = avatars->GetAllIcons().front();
    EXPECT_EQ(first->name, "cat");
    // Rectangles count y from the bottom, so a 256-high picture in the top row of a 1024-high
    // atlas starts at 768.
    EXPECT_EQ(first->rect.y, 1024 - 256);
    EXPECT_EQ(first->rect.width, 256);
    EXPECT_EQ(first->texture->width, 1536);
    EXPECT_NE(first->texture->path.find("avatars.png"), std::string::npos);

    GameComponents::IconStore* none =
        Packs::LoadAvatarIconStore(world, "/nonexistent/avatars.json");
    // An unreadable atlas still yields a store, only an empty one, so callers can ask it for
    // icons; the failure shows in the log.
    EXPECT_TRUE(none->GetAllIcons().empty());
    ASSERT_FALSE(log->entries.empty());
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test that leaves the rest of the message open.
    EXPECT_EQ(log->entries.back().message.rfind("Cannot Read Avatars: ", 0), 0u);
}

}  // namespace
