#pragma once
// The desktop caches each tile's look in a texture drawn once per size. The page draws every
// tile's outlines each frame instead (WebGL takes them in one buffer), so here no look is
// ever ready and the scene drawer paints the tile in place.
#include <array>
#include <functional>

#include "backend/web/page_texture.h"
#include "engine/draw_list.h"

namespace backend {

class TileLooks {
  public:
    struct Look {
        const PageTexture* blended = nullptr;
        const PageTexture* added = nullptr;
    };
    using Key = std::array<int, 6>;
    Look Get(const Key&, int, int, const std::function<void(engine::DrawList&)>&) { return {}; }
    void BeginFrame() {}
};

}  // namespace backend
