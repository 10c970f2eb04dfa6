#pragma once
// One cell of the avatar grid.
#include <functional>

#include "engine/entity.h"
#include "engine/event.h"
#include "engine/render.h"
#include "screens/obj_pooler.h"

namespace Packs {

class AvatarItem : public ObjPooler {
  public:
    engine::Entity* activeGroup = nullptr;
    engine::Entity* inActiveGroup = nullptr;
    engine::BoundEvent<engine::Sprite*> actionSetAvatar;

    int AvatarId() const { return _avatarId; }

    void Setup(int id, engine::Sprite* avatar, std::function<void()> onClick);
    // Called by the cell's button.
    void TriggerClick();
    void SetView(bool isActive);

  private:
    int _avatarId = 0;
    std::function<void()> _onClick;
};

}  // namespace Packs
