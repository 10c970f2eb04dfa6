/*
 * Sends a finished draw list to the page: one upload of all vertices and indices, then a clip and
 * either a fill or a triangle call for each batch, in list order. An empty list makes no calls at
 * all.
 */
#include "backend/web/page_texture.h"

#include <vector>

#include "backend/web/page_calls.h"

namespace backend {

static_assert(sizeof(engine::DrawVertex) == 20, "the page reads vertices of 20 bytes");

void Submit(const engine::DrawList& list) {
    const auto& batches = list.batches();
    const auto& vertices = list.vertices();
    if (batches.empty())
        return;
    // A batch's indices count from its own first vertex; the page draws from one buffer.
    const std::vector<int>& own = list.indices();
    // A copy is shifted because the list is const. A batch whose first vertex is 4 and whose own
    // indices are 0, 1, 2 is sent as 4, 5, 6.
    std::vector<int> indices(own.size());
    for (const auto& b : batches)
        for (int i = 0; i < b.indexCount; ++i)
            indices[b.firstIndex + i] = own[b.firstIndex + i] + b.firstVertex;
    tt_gl_vertices(vertices.data(), static_cast<int>(vertices.size() * sizeof(engine::DrawVertex)),
                   indices.data(), static_cast<int>(indices.size()));
    for (const auto& b : batches) {
        tt_gl_clip(b.clip.x, b.clip.y, b.clip.w, b.clip.h);
        if (b.fill) {
            tt_gl_fill(b.fillRect.x, b.fillRect.y, b.fillRect.w, b.fillRect.h, b.fillColor.r,
                       b.fillColor.g, b.fillColor.b);
            continue;
        }
        // The cast is unchecked, so it relies on the list holding PageTexture objects; a null
        // texture is sent as slot 0.
        const auto* texture = static_cast<const PageTexture*>(b.texture);
        tt_gl_triangles(texture ? texture->slot : 0, b.firstIndex, b.indexCount);
    }
}

}  // namespace backend
