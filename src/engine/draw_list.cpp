#include "engine/draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

std::uint64_t DrawTexture::NextId() {
    static std::uint64_t next = 0;
    // Ids start at 1, leaving 0 to mean "no texture" in BatchFor.
    return ++next;
}

void DrawList::Clear() {
    // The clip is not reset, so it carries over into the next frame until SetClip is called.
    vertices_.clear();
    indices_.clear();
    batches_.clear();
}

void DrawList::SetClip(const DrawRect& clip) {
    clip_ = clip;
}

DrawList::Batch& DrawList::BatchFor(const DrawTexture* texture) {
    std::uint64_t id = texture ? texture->id : 0;
    // Only the last batch may be extended, because joining an earlier one would change the
    // painting order: quads with textures A, B, A make three batches. A fill is never extended,
    // since it holds a rectangle and no triangles.
    if (batches_.empty() || batches_.back().fill || batches_.back().textureId != id ||
        !(batches_.back().clip == clip_)) {
        batches_.push_back({clip_, texture, id, static_cast<int>(vertices_.size()), 0,
                            static_cast<int>(indices_.size()), 0});
    }
    // The reference is good only until the next batch is added, which may move the array.
    return batches_.back();
}

void DrawList::FillRect(const DrawFRect& r, DrawColor c) {
    // Anything not fully opaque needs blending, so it goes the triangle way as an untextured quad.
    if (c.a != 255) {
        DrawPoint p[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
        DrawPoint uv[4] = {};
        Quad(nullptr, p, uv, c);
        return;
    }
    // A fill adds no vertices or indices. It still records the current array positions, with
    // counts of zero.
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
    // Both triangles share the diagonal from corner 0 to corner 2, which is why the corners must
    // come in order around the quad.
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    Triangles(texture, v, 4, kIndices, 6);
}

void DrawList::Triangles(const DrawTexture* texture, const DrawVertex* vertices, int vertexCount,
                         const int* indices, int indexCount) {
    if (vertexCount <= 0 || indexCount <= 0)
        return;
    Batch& b = BatchFor(texture);
    // Indices are stored relative to the batch's first vertex, not the whole array. A second quad
    // in the same batch has base 4 and stores 4, 5, 6, 4, 6, 7.
    int base = b.vertexCount;
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    for (int i = 0; i < indexCount; ++i)
        indices_.push_back(base + indices[i]);
    b.vertexCount += vertexCount;
    b.indexCount += indexCount;
}

namespace {

DrawRect Union(const DrawRect& a, const DrawRect& b) {
    // An empty rectangle adds nothing, whatever its position. This lets ChangedSince start its
    // total from a zero rectangle without pulling in the origin.
    if (a.w <= 0 || a.h <= 0)
        return b;
    if (b.w <= 0 || b.h <= 0)
        return a;
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

DrawRect Intersect(const DrawRect& a, const DrawRect& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Right and bottom edges are exclusive, so rectangles that merely touch do not intersect: {0,
    // 0, 10, 10} and {10, 0, 5, 5} give x0 = x1 = 10 and an empty result.
    if (x1 <= x0 || y1 <= y0)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Bounds widened by a pixel for edges that rasterise into the next one, within `clip`.
DrawRect WidenedWithin(float x0, float y0, float x1, float y1, const DrawRect& clip) {
    const int ix0 = static_cast<int>(std::floor(x0)) - 1,
              iy0 = static_cast<int>(std::floor(y0)) - 1;
    const int ix1 = static_cast<int>(std::ceil(x1)) + 1, iy1 = static_cast<int>(std::ceil(y1)) + 1;
    return Intersect({ix0, iy0, ix1 - ix0, iy1 - iy0}, clip);
}

// The pixels a batch may touch: its vertices' bounds, widened, within its clip.
DrawRect BatchReach(const DrawList::Batch& b, const std::vector<DrawVertex>& vertices) {
    float x0, y0, x1, y1;
    if (b.fill) {
        x0 = b.fillRect.x;
        y0 = b.fillRect.y;
        x1 = b.fillRect.x + b.fillRect.w;
        y1 = b.fillRect.y + b.fillRect.h;
    } else {
        if (b.vertexCount == 0)
            return {};
        const DrawVertex* v = vertices.data() + b.firstVertex;
        x0 = x1 = v[0].position.x;
        y0 = y1 = v[0].position.y;
        for (int i = 1; i < b.vertexCount; ++i) {
            x0 = std::min(x0, v[i].position.x);
            x1 = std::max(x1, v[i].position.x);
            y0 = std::min(y0, v[i].position.y);
            y1 = std::max(y1, v[i].position.y);
        }
    }
    return WidenedWithin(x0, y0, x1, y1, b.clip);
}

bool SameBatch(const DrawList::Batch& a, const std::vector<DrawVertex>& av,
               const std::vector<int>& ai, const DrawList::Batch& b,
               const std::vector<DrawVertex>& bv, const std::vector<int>& bi) {
    // These cheap checks come first. A fill and a triangle batch never match, even if they would
    // paint the same pixels.
    if (!(a.clip == b.clip) || a.textureId != b.textureId || a.fill != b.fill)
        return false;
    if (a.fill)
        return std::memcmp(&a.fillRect, &b.fillRect, sizeof a.fillRect) == 0 &&
               std::memcmp(&a.fillColor, &b.fillColor, sizeof a.fillColor) == 0;
    // Indices count from their batch's first vertex, so equal batches compare equal
    // wherever they sit in their lists.
    return a.vertexCount == b.vertexCount && a.indexCount == b.indexCount &&
           std::memcmp(av.data() + a.firstVertex, bv.data() + b.firstVertex,
                       sizeof(DrawVertex) * static_cast<std::size_t>(a.vertexCount)) == 0 &&
           std::memcmp(ai.data() + a.firstIndex, bi.data() + b.firstIndex,
                       sizeof(int) * static_cast<std::size_t>(a.indexCount)) == 0;
}

// The pixels the triangles of `b` from `first` to `last` may touch.
DrawRect TrianglesReach(const DrawList::Batch& b, const std::vector<DrawVertex>& vertices,
                        const std::vector<int>& indices, int first, int last) {
    if (first >= last)
        return {};
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int t = first; t < last; ++t) {
        for (int k = 0; k < 3; ++k) {
            const DrawPoint& p =
                vertices[static_cast<std::size_t>(b.firstVertex + indices[static_cast<std::size_t>(
                                                                      b.firstIndex + 3 * t + k)])]
                    .position;
            if (t == first && k == 0) {
                x0 = x1 = p.x;
                y0 = y1 = p.y;
            }
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
    }
    return WidenedWithin(x0, y0, x1, y1, b.clip);
}

// Two batches of one texture and clip that differ (one shape among many moved): the
// triangles they share at their starts and ends draw the same, so only those between count.
bool ChangedTriangles(const DrawList::Batch& a, const std::vector<DrawVertex>& av,
                      const std::vector<int>& ai, const DrawList::Batch& b,
                      const std::vector<DrawVertex>& bv, const std::vector<int>& bi, DrawRect& inA,
                      DrawRect& inB) {
    if (a.fill || b.fill || !(a.clip == b.clip) || a.textureId != b.textureId ||
        a.indexCount % 3 != 0 || b.indexCount % 3 != 0)
        return false;
    const int na = a.indexCount / 3, nb = b.indexCount / 3;
    auto same = [&](int ta, int tb) {
        for (int k = 0; k < 3; ++k) {
            const DrawVertex& va = av[static_cast<std::size_t>(
                a.firstVertex + ai[static_cast<std::size_t>(a.firstIndex + 3 * ta + k)])];
            const DrawVertex& vb = bv[static_cast<std::size_t>(
                b.firstVertex + bi[static_cast<std::size_t>(b.firstIndex + 3 * tb + k)])];
            if (std::memcmp(&va, &vb, sizeof va) != 0)
                return false;
        }
        return true;
    };
    int start = 0;
    while (start < na && start < nb && same(start, start))
        ++start;
    int end = 0;
    while (end < na - start && end < nb - start && same(na - 1 - end, nb - 1 - end))
        ++end;
    inA = TrianglesReach(a, av, ai, start, na - end);
    inB = TrianglesReach(b, bv, bi, start, nb - end);
    return true;
}

}  // namespace

std::vector<DrawRect> DrawList::ChangedSince(const DrawList& shown, std::size_t maxRects) const {
    // A pixel outside every batch left unpaired is painted by the same batches in the same
    // order in both lists: pairs are equal and never cross.
    std::vector<DrawRect> changed;
    auto add = [&changed](DrawRect r) {
        if (r.w <= 0 || r.h <= 0)
            return;
        // Whatever it overlaps joins it, and the grown rectangle looks again.
        for (std::size_t i = 0; i < changed.size();) {
            if (Intersect(changed[i], r).w > 0) {
                r = Union(r, changed[i]);
                changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(i));
                i = 0;
            } else {
                ++i;
            }
        }
        changed.push_back(r);
    };
    // The ends of the lists are lined up too: a batch more or less in the middle (a tile
    // that went) leaves the ones after it as they were, only one place further on.
    std::size_t ours = batches_.size(), theirs = shown.batches_.size();
    while (ours > 0 && theirs > 0 &&
           SameBatch(batches_[ours - 1], vertices_, indices_, shown.batches_[theirs - 1],
                     shown.vertices_, shown.indices_)) {
        --ours;
        --theirs;
    }
    // Between them the lists are walked side by side; where they part, a few batches ahead
    // are looked at for where they meet again, so that one batch more or less does not set
    // every later one against the wrong partner. Whatever is not paired is changed.
    constexpr std::size_t kLookAhead = 8;
    auto same = [&](std::size_t i, std::size_t j) {
        return SameBatch(batches_[i], vertices_, indices_, shown.batches_[j], shown.vertices_,
                         shown.indices_);
    };
    std::size_t i = 0, j = 0;
    while (i < ours && j < theirs) {
        if (same(i, j)) {
            ++i;
            ++j;
            continue;
        }
        std::size_t skipOurs = 0, skipTheirs = 0;
        for (std::size_t k = 1; k <= kLookAhead && skipOurs + skipTheirs == 0; ++k) {
            if (i + k < ours && same(i + k, j))
                skipOurs = k;
            else if (j + k < theirs && same(i, j + k))
                skipTheirs = k;
        }
        if (skipOurs + skipTheirs == 0) {
            DrawRect inOurs, inTheirs;
            if (ChangedTriangles(batches_[i], vertices_, indices_, shown.batches_[j],
                                 shown.vertices_, shown.indices_, inOurs, inTheirs)) {
                add(inOurs);
                add(inTheirs);
                ++i;
                ++j;
                continue;
            }
            skipOurs = skipTheirs = 1;
        }
        for (; skipOurs > 0; --skipOurs, ++i)
            add(BatchReach(batches_[i], vertices_));
        for (; skipTheirs > 0; --skipTheirs, ++j)
            add(BatchReach(shown.batches_[j], shown.vertices_));
    }
    for (; i < ours; ++i)
        add(BatchReach(batches_[i], vertices_));
    for (; j < theirs; ++j)
        add(BatchReach(shown.batches_[j], shown.vertices_));
    // Too many: the two whose union adds the fewest pixels join, until few enough are left.
    auto area = [](const DrawRect& r) { return static_cast<long long>(r.w) * r.h; };
    while (changed.size() > std::max<std::size_t>(maxRects, 1)) {
        std::size_t bi = 0, bj = 1;
        long long best = -1;
        for (std::size_t i = 0; i < changed.size(); ++i) {
            for (std::size_t j = i + 1; j < changed.size(); ++j) {
                const long long more =
                    area(Union(changed[i], changed[j])) - area(changed[i]) - area(changed[j]);
                if (best < 0 || more < best) {
                    best = more;
                    bi = i;
                    bj = j;
                }
            }
        }
        const DrawRect joined = Union(changed[bi], changed[bj]);
        changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(bj));
        changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(bi));
        add(joined);
    }
    return changed;
}

std::uint64_t DrawList::Fingerprint() const {
    // FNV-1a over everything that reaches the screen.
    std::uint64_t h = 1469598103934665603ull;
    // Each call continues from the hash so far, so the order of the mix calls is part of the
    // result.
    auto mix = [&h](const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    };
    // Fields are mixed one by one to leave out the texture pointer and any padding in Batch. The
    // first-vertex and first-index positions can be omitted because they are running sums of the
    // counts.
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

DrawRect DrawList::Reach(const Batch& b) const {
    return BatchReach(b, vertices_);
}

}  // namespace engine
