/*
 * Hands out a recipe that builds one avatar cell under the given parent and returns its root,
 * still inactive. The wiring runs both ways through AvatarItem: a press on the button goes to
 * TriggerClick, and a sprite sent through actionSetAvatar lands on the "Picture" image.
 */
#include "leaderboard/avatar_item_template.h"

#include "engine/ui.h"
#include "engine/world.h"
#include "leaderboard/avatar_item.h"

namespace Packs {

std::shared_ptr<const engine::Recipe> AvatarItemRecipe() {
    return std::make_shared<const engine::Recipe>([](engine::World& world, engine::Entity* parent) {
        engine::Entity* root = world.CreateEntity("AvatarItem", parent);
        // Configure before anything wakes up.
        root->SetActive(false);
        root->AddComponent<engine::RectTransform>()->sizeDelta = {200, 200};
        auto* item = root->AddComponent<AvatarItem>();
        root->AddComponent<engine::Image>();
        auto* button = root->AddComponent<engine::Button>();

        engine::Entity* active = world.CreateEntity("Active", root);
        active->AddComponent<engine::RectTransform>()->Stretch();
        // The child images ignore raycasts so that a press reaches the root's Image and its
        // Button.
        active->AddComponent<engine::Image>()->raycastTarget = false;
        engine::Entity* inactive = world.CreateEntity("Inactive", root);
        inactive->AddComponent<engine::RectTransform>()->Stretch();
        inactive->AddComponent<engine::Image>()->raycastTarget = false;
        engine::Entity* picture = world.CreateEntity("Picture", root);
        picture->AddComponent<engine::RectTransform>()->Stretch();
        auto* image = picture->AddComponent<engine::Image>();
        image->raycastTarget = false;

        item->activeGroup = active;
        item->inActiveGroup = inactive;
        // Starts in the unselected look, which needs both groups assigned first.
        item->SetView(false);
        item->actionSetAvatar.AddListener(
            [image](engine::Sprite* sprite) { image->SetSprite(sprite); });
        button->onClick.AddListener([item] { item->TriggerClick(); });
        return root;
    });
}

}  // namespace Packs
