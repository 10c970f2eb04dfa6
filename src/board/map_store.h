#pragma once
// The board object templates the level flow picks from.
#include <vector>

#include "engine/world.h"

namespace GameComponents {

class MapView;

class MapStore : public engine::Asset {
  public:
    std::vector<MapView*> maps;
    const std::vector<MapView*>& GetMaps() const { return maps; }
};

}  // namespace GameComponents
