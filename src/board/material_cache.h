#pragma once
// One tile material per icon texture; everything that differs per tile goes through the
// tile's own material parameters.
#include <map>

#include "engine/render.h"

namespace GameComponents {

class MaterialCache : public engine::Asset {
  public:
    // The material every tile material copies.
    engine::Material* template_ = nullptr;

    engine::Material* GetMaterial(const engine::Texture* texture);
    std::size_t CachedCount() const { return _cached.size(); }

  private:
    std::map<const engine::Texture*, engine::Material*> _cached;
};

}  // namespace GameComponents
