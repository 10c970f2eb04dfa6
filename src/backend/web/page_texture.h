#pragma once
// The page's texture and how a draw list reaches the page's WebGL canvas.
#include "engine/draw_list.h"

namespace backend {

struct PageTexture : engine::DrawTexture {
    int slot = 0;  // the page's texture slot; 0 for none
};

// Every texture in `list` must be a PageTexture.
void Submit(const engine::DrawList& list);

}  // namespace backend
