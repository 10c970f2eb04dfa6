#pragma once
// One frame's drawing as plain data: triangles grouped in batches of one texture and one
// clip rectangle. Building the list is cheap; submitting it is not, so the backend
// compares a frame's list with the last one and skips drawing when nothing changed. The
// desktop's list, drawn through WebGL on the page.
#include "backend/web/page_types.h"

#include <cstdint>
#include <vector>

namespace backend {

// A texture the backend made, with an identity that is never reused, so a frame's
// fingerprint cannot mistake a new texture for a freed one at the same address.
struct GpuTexture {
    int texture = 0;  // the page's texture slot
    std::uint64_t id = 0;
    int width = 0;
    int height = 0;
    static std::uint64_t NextId();
};

class DrawList {
  public:
    void Clear();
    void SetClip(const PageRect& clip);
    // An opaque fill replaces what is below without blending, which software
    // rasterisers do much faster.
    void FillRect(const PageFRect& r, PageColor c);
    // Two triangles over four corners given in order around the quad.
    void Quad(const GpuTexture* texture, const PagePoint p[4], const PagePoint uv[4],
              PageColor c);
    // Triangles with indices relative to `vertices`.
    void Triangles(const GpuTexture* texture, const PageVertex* vertices, int vertexCount,
                   const int* indices, int indexCount);

    std::uint64_t Fingerprint() const;
    // Draws the list on the page's canvas.
    void Submit() const;
    std::size_t vertexCount() const { return vertices_.size(); }
    std::size_t batchCount() const { return batches_.size(); }

  private:
    struct Batch {
        PageRect clip;
        const GpuTexture* texture;
        std::uint64_t textureId;
        int firstVertex, vertexCount, firstIndex, indexCount;
        bool fill = false;
        PageFRect fillRect{};
        PageColor fillColor{};
    };
    Batch& BatchFor(const GpuTexture* texture);

    PageRect clip_{0, 0, 0, 0};
    std::vector<PageVertex> vertices_;
    std::vector<int> indices_;
    std::vector<Batch> batches_;
};

}  // namespace backend
