#pragma once
// Ordered sets of pictures looked up by index: tile icons, and avatars.
#include <vector>

#include "engine/render.h"
#include "engine/world.h"

namespace GameComponents {

class IIconStore {
  public:
    virtual ~IIconStore() = default;
    virtual engine::Sprite* GetIconByIndex(int index) = 0;
};

class IconStore : public engine::Asset, public IIconStore {
  public:
    std::vector<engine::Sprite*> icons;

    const std::vector<engine::Sprite*>& GetAllIcons() const { return icons; }
    // Below 0 gives the first icon; beyond the set is logged and wraps round.
    engine::Sprite* GetIconByIndex(int index) override;
};

class IconManager : public engine::Asset {
  public:
    IconStore* iconStore = nullptr;
    IIconStore* GetCurrentIconStore() const { return iconStore; }
};

}  // namespace GameComponents
