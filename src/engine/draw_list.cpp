#include "engine/draw_list.h"

#include <cstring>

namespace engine {

std::uint64_t DrawTexture::NextId() {
    static std::uint64_t next = 0;
    return ++next;
}

void DrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
}

void DrawList::SetClip(const DrawRect& clip) {
    clip_ = clip;
}

DrawList::Batch& DrawList::BatchFor(const DrawTexture* texture) {
    std::uint64_t id = texture ? texture->id : 0;
    if (batches_.empty() || batches_.back().fill || batches_.back().textureId != id ||
        !(batches_.back().clip == clip_)) {
        batches_.push_back({clip_, texture, id, static_cast<int>(vertices_.size()), 0,
                            static_cast<int>(indices_.size()), 0});
    }
    return batches_.back();
}

void DrawList::FillRect(const DrawFRect& r, DrawColor c) {
    if (c.a != 255) {
        DrawPoint p[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
        DrawPoint uv[4] = {};
        Quad(nullptr, p, uv, c);
        return;
    }
    Batch b{
        clip_, nullptr, 0, static_cast<int>(vertices_.size()), 0, static_cast<int>(indices_.size()),
        0};
    b.fill = true;
    b.fillRect = r;
    b.fillColor = c;
    batches_.push_back(b);
}

void DrawList::Quad(const DrawTexture* texture, const DrawPoint p[4], const DrawPoint uv[4],
                    DrawColor c) {
    DrawVertex v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = {p[i], c, uv[i]};
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    Triangles(texture, v, 4, kIndices, 6);
}

void DrawList::Triangles(const DrawTexture* texture, const DrawVertex* vertices, int vertexCount,
                         const int* indices, int indexCount) {
    if (vertexCount <= 0 || indexCount <= 0)
        return;
    Batch& b = BatchFor(texture);
    int base = b.vertexCount;
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    for (int i = 0; i < indexCount; ++i)
        indices_.push_back(base + indices[i]);
    b.vertexCount += vertexCount;
    b.indexCount += indexCount;
}

std::uint64_t DrawList::Fingerprint() const {
    // FNV-1a over everything that reaches the screen.
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    };
    for (const Batch& b : batches_) {
        mix(&b.clip, sizeof b.clip);
        mix(&b.textureId, sizeof b.textureId);
        mix(&b.vertexCount, sizeof b.vertexCount);
        mix(&b.indexCount, sizeof b.indexCount);
        if (b.fill) {
            mix(&b.fillRect, sizeof b.fillRect);
            mix(&b.fillColor, sizeof b.fillColor);
        }
    }
    if (!vertices_.empty())
        mix(vertices_.data(), vertices_.size() * sizeof(DrawVertex));
    if (!indices_.empty())
        mix(indices_.data(), indices_.size() * sizeof(int));
    return h;
}

}  // namespace engine
