#include "backend/draw/still_layer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace backend {

namespace {

constexpr int kSquare = 64;
// Frames a piece whose picture changed must stay as it is before the layer is painted again
// with it: a tile settling from a fade is not painted at every step of it. One that has just
// stopped, its picture not in the layer at all, is painted in sooner.
constexpr int kStillFrames = 10;
constexpr int kStoppedFrames = 1;
constexpr long kForgetEvery = 256;
// What a piece is in a composition: drawn over the layer whatever its order (it moves), shown
// by the layer, or shown by the layer and drawn again in its reach.
constexpr char kOver = 0, kLayer = 1, kRedrawn = 2;

using engine::DrawList;
using engine::DrawRect;

// Eight bytes at a time: hashing every piece's vertices each frame is most of the layer's
// own cost.
struct Hash {
    std::uint64_t h = 1469598103934665603ull;
    void Mix(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (; n >= 8; n -= 8, p += 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            Word(w);
        }
        if (n > 0) {
            std::uint64_t w = 0;
            std::memcpy(&w, p, n);
            Word(w ^ (std::uint64_t{n} << 56));
        }
    }
    void Word(std::uint64_t w) {
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 32;
    }
    template <class T>
    void Mix(const T& v) {
        Mix(&v, sizeof v);
    }
};

DrawRect Intersect(const DrawRect& a, const DrawRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Overlap(const DrawRect& a, const DrawRect& b) {
    return Intersect(a, b).w > 0;
}

DrawRect Union(const DrawRect& a, const DrawRect& b) {
    if (a.w <= 0 || a.h <= 0)
        return b;
    if (b.w <= 0 || b.h <= 0)
        return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Adds `r`, within `clip`, to `areas`, which overlap none of each other: whatever it
// overlaps (at once or through what it grew into) becomes one rectangle with it, so nothing
// in them is painted or drawn twice.
void AddMerged(std::vector<DrawRect>& areas, DrawRect r, const DrawRect& clip) {
    r = Intersect(r, clip);
    if (r.w <= 0)
        return;
    for (std::size_t i = 0; i < areas.size();) {
        if (Overlap(areas[i], r)) {
            r = Union(r, areas[i]);
            areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0;
        } else {
            ++i;
        }
    }
    areas.push_back(r);
}

// One batch's share of a piece: its vertices, and its indices, which count from the
// batch's first vertex (`shift` vertices before the part's own first one).
struct Part {
    const DrawList::Batch* batch;
    const engine::DrawVertex* vertices;
    int vertexCount;
    const int* indices;
    int indexCount;
    int shift;
};

// Calls `f` with each part of piece `k`. A piece may have begun inside the batch its
// predecessor left open (same texture and clip), so that batch is looked at too.
template <class F>
void ForEachPart(const DrawList& list, const std::vector<StillLayer::Span>& spans, std::size_t k,
                 F&& f) {
    const StillLayer::Span& s = spans[k];
    const StillLayer::Span end =
        k + 1 < spans.size() ? spans[k + 1]
                             : StillLayer::Span{nullptr, static_cast<int>(list.batches().size()),
                                                static_cast<int>(list.vertices().size()),
                                                static_cast<int>(list.indices().size())};
    const auto& batches = list.batches();
    for (int j = std::max(s.batch - 1, 0); j < end.batch; ++j) {
        const DrawList::Batch& b = batches[static_cast<std::size_t>(j)];
        if (b.fill) {
            if (j >= s.batch)
                f(Part{&b, nullptr, 0, nullptr, 0, 0});
            continue;
        }
        const int v0 = std::max(s.vertex, b.firstVertex);
        const int v1 = std::min(end.vertex, b.firstVertex + b.vertexCount);
        const int i0 = std::max(s.index, b.firstIndex);
        const int i1 = std::min(end.index, b.firstIndex + b.indexCount);
        if (v1 <= v0 || i1 <= i0)
            continue;
        f(Part{&b, list.vertices().data() + v0, v1 - v0, list.indices().data() + i0, i1 - i0,
               v0 - b.firstVertex});
    }
}

// The pixels a part may touch, as the draw list reckons them: its vertices' bounds a pixel
// wider on each side, within its clip.
DrawRect Reach(const Part& p) {
    float x0, y0, x1, y1;
    if (p.batch->fill) {
        const engine::DrawFRect& r = p.batch->fillRect;
        x0 = r.x;
        y0 = r.y;
        x1 = r.x + r.w;
        y1 = r.y + r.h;
    } else {
        x0 = x1 = p.vertices[0].position.x;
        y0 = y1 = p.vertices[0].position.y;
        for (int i = 1; i < p.vertexCount; ++i) {
            x0 = std::min(x0, p.vertices[i].position.x);
            x1 = std::max(x1, p.vertices[i].position.x);
            y0 = std::min(y0, p.vertices[i].position.y);
            y1 = std::max(y1, p.vertices[i].position.y);
        }
    }
    const int ix0 = static_cast<int>(std::floor(x0)) - 1,
              iy0 = static_cast<int>(std::floor(y0)) - 1;
    const int ix1 = static_cast<int>(std::ceil(x1)) + 1, iy1 = static_cast<int>(std::ceil(y1)) + 1;
    return Intersect({ix0, iy0, ix1 - ix0, iy1 - iy0}, p.batch->clip);
}

// Draws `p` into `to` as it was drawn; `scratch` takes its indices counted from its own first
// vertex.
void Append(DrawList& to, const Part& p, std::vector<int>& scratch) {
    to.SetClip(p.batch->clip);
    if (p.batch->fill) {
        to.FillRect(p.batch->fillRect, p.batch->fillColor);
        return;
    }
    scratch.assign(p.indices, p.indices + p.indexCount);
    for (int& i : scratch)
        i -= p.shift;
    to.Triangles(p.batch->texture, p.vertices, p.vertexCount, scratch.data(), p.indexCount);
}

// Draws `p` into `to` as Append does, but only within `area`.
void AppendWithin(DrawList& to, const Part& p, const DrawRect& area, std::vector<int>& scratch) {
    const DrawRect clip = Intersect(p.batch->clip, area);
    if (clip.w <= 0 || !Overlap(Reach(p), clip))
        return;
    to.SetClip(clip);
    if (p.batch->fill) {
        to.FillRect(p.batch->fillRect, p.batch->fillColor);
        return;
    }
    scratch.assign(p.indices, p.indices + p.indexCount);
    for (int& i : scratch)
        i -= p.shift;
    to.Triangles(p.batch->texture, p.vertices, p.vertexCount, scratch.data(), p.indexCount);
}

}  // namespace

StillLayer::Span StillLayer::Start(const void* who, const engine::DrawList& list) {
    return {who, static_cast<int>(list.batches().size()), static_cast<int>(list.vertexCount()),
            static_cast<int>(list.indices().size())};
}

void StillLayer::AppendPiece(const DrawList& from, const std::vector<Span>& spans, std::size_t k,
                             DrawList& to, std::vector<int>& scratch) {
    ForEachPart(from, spans, k, [&](const Part& p) { Append(to, p, scratch); });
}

StillLayer::~StillLayer() {
    Release();
}

void StillLayer::Release() {
    for (Square& s : squares_)
        if (s.view)
            maker_.Free(s.view);
    squares_.clear();
    if (texture_)
        maker_.Free(texture_);
    texture_ = nullptr;
    held_.clear();
    for (auto& [who, seen] : seen_)
        seen.member = seen.painted = false;
}

bool StillLayer::Prepare(const DrawRect& clip, int width, int height) {
    if (texture_ && clip == clip_ && width == width_ && height == height_)
        return true;
    Release();
    clip_ = clip;
    width_ = width;
    height_ = height;
    paint_.Clear();
    texture_ = maker_.Painted(width, height, paint_, TextureMaker::Blend::Copy);
    if (!texture_) {
        failed_ = true;
        return false;
    }
    columns_ = (clip.w + kSquare - 1) / kSquare;
    for (int y = clip.y; y < clip.y + clip.h; y += kSquare) {
        for (int x = clip.x; x < clip.x + clip.w; x += kSquare) {
            Square s;
            s.rect = Intersect({x, y, kSquare, kSquare}, clip);
            s.view = maker_.Alias(texture_);
            if (!s.view) {
                Release();
                failed_ = true;
                return false;
            }
            squares_.push_back(s);
        }
    }
    return true;
}

void StillLayer::Compose(const DrawList& drawn, const std::vector<Span>& spans,
                         const DrawRect& clip, int width, int height, DrawList& out) {
    auto append = [&](const Part& p) { Append(out, p, rebased_); };
    auto drawAsItStands = [&] {
        for (std::size_t k = 0; k < spans.size(); ++k)
            ForEachPart(drawn, spans, k, append);
    };
    const bool layered =
        !spans.empty() && !failed_ && clip.w > 0 && clip.h > 0 && Prepare(clip, width, height);
    if (!layered) {
        drawAsItStands();
        return;
    }

    // What each piece draws and where; a piece drawn as in the last frame is as it was then.
    // Kept from frame to frame in place: a map built anew each frame costs an allocation a
    // piece.
    ++composed_;
    pieces_.assign(spans.size(), Piece{});
    seenOf_.assign(spans.size(), nullptr);
    for (std::size_t k = 0; k < spans.size(); ++k) {
        Piece& piece = pieces_[k];
        auto [found, added] = seen_.try_emplace(spans[k].who);
        seenOf_[k] = &found->second;
        const Seen& seen = found->second;
        if (spans[k].same && !added && seen.frame + 1 == composed_) {
            piece = {seen.hash, seen.reach};
            continue;
        }
        Hash h;
        ForEachPart(drawn, spans, k, [&](const Part& p) {
            const DrawList::Batch& b = *p.batch;
            h.Mix(b.clip);
            h.Mix(b.textureId);
            h.Mix(b.fill);
            if (b.fill) {
                h.Mix(b.fillRect);
                h.Mix(b.fillColor);
            } else {
                h.Mix(p.vertices,
                      sizeof(engine::DrawVertex) * static_cast<std::size_t>(p.vertexCount));
                for (int i = 0; i < p.indexCount; ++i)
                    h.Mix(p.indices[i] - p.shift);
            }
            piece.reach = Union(piece.reach, Reach(p));
        });
        piece.hash = h.h;
    }

    // Which pieces go through the layer: those that stand where they stood in the composition
    // before. What moves (or pulses) is drawn over the layer whatever its order. A piece of the
    // layer whose picture there is not its own now (a colour fading, a tile that has just
    // stopped) keeps the picture the layer has of it, and its reach is drawn again each frame
    // over the layer, everything that reaches it in its order; once it has kept still for a
    // while, the layer is painted again there. So a fade paints the layer once, and the pieces
    // around it stay in the layer as they are.
    // The background holds the layer up: while it changes, everything is drawn as it is.
    settling_ = false;
    role_.assign(spans.size(), kOver);
    settled_.clear();
    bool on = true;
    for (std::size_t k = 0; k < spans.size(); ++k) {
        const Piece& piece = pieces_[k];
        Seen& seen = *seenOf_[k];
        const bool lastFrame = seen.frame != 0 && seen.frame + 1 == composed_;
        const bool before = lastFrame && seen.hash == piece.hash;
        const bool inPlace = lastFrame && seen.reach == piece.reach;
        Seen now = seen;
        now.hash = piece.hash;
        now.reach = piece.reach;
        now.stillFrames = before ? seen.stillFrames + 1 : 0;
        now.frame = composed_;
        const bool member = on && inPlace && !spans[k].moves;
        if (!member) {
            now.member = now.painted = false;
            if (k == 0)
                on = false;
            else if (on && !spans[k].moves)
                settling_ = true;
        } else {
            now.member = true;
            if (!now.painted || now.layerHash != now.hash)
                now.redrawn = true;
            if (now.redrawn &&
                now.stillFrames >= (now.painted || k == 0 ? kStillFrames : kStoppedFrames)) {
                now.painted = true;
                now.layerHash = now.hash;
                now.redrawn = false;
                settled_.push_back(k == 0 ? clip : piece.reach);
            }
            // The background is never drawn again in a reach alone: until the layer holds it
            // as it is, there is no layer.
            if (k == 0 && now.redrawn) {
                now.member = now.painted = false;
                on = false;
            }
        }
        if (now.member)
            role_[k] = now.redrawn ? kRedrawn : kLayer;
        seen = now;
    }
    // Now and then what was not drawn for a while goes.
    if (composed_ % kForgetEvery == 0)
        std::erase_if(seen_, [this](const auto& e) { return e.second.frame + 1 < composed_; });
    if (!on) {
        drawAsItStands();
        return;
    }

    // The layer is painted again where a piece it held left it (it moved or went) and where one
    // settled into a picture of its own: in those reaches alone; the squares they touch are
    // shown anew.
    dirty_.clear();
    for (const DrawRect& r : settled_)
        AddMerged(dirty_, r, clip_);
    for (const Held& held : held_) {
        auto found = seen_.find(held.who);
        if (found == seen_.end() || found->second.frame != composed_ || !found->second.painted)
            AddMerged(dirty_, held.reach, clip_);
    }
    held_.clear();
    for (std::size_t k = 0; k < spans.size(); ++k)
        if (seenOf_[k]->painted)
            held_.push_back({spans[k].who, pieces_[k].reach});
    if (!dirty_.empty()) {
        // Only what the layer holds and reaches into an area painted again shows in it.
        paint_.Clear();
        for (std::size_t k = 0; k < spans.size(); ++k) {
            if (!seenOf_[k]->painted)
                continue;
            const DrawRect& reach = pieces_[k].reach;
            if (std::none_of(dirty_.begin(), dirty_.end(),
                             [&](const DrawRect& d) { return Overlap(reach, d); }))
                continue;
            ForEachPart(drawn, spans, k, [&](const Part& p) { Append(paint_, p, rebased_); });
        }
        if (!maker_.Repaint(texture_, paint_, dirty_)) {
            Release();
            failed_ = true;
            drawAsItStands();
            return;
        }
        for (const DrawRect& d : dirty_)
            pixelsPainted_ += static_cast<long>(d.w) * d.h;
        for (Square& square : squares_) {
            if (std::any_of(dirty_.begin(), dirty_.end(),
                            [&](const DrawRect& d) { return Overlap(square.rect, d); })) {
                square.view->id = engine::DrawTexture::NextId();
                ++squaresPainted_;
            }
        }
    }

    // The reaches drawn again over the layer; overlapping ones are drawn as one, so nothing in
    // them is drawn twice.
    redrawn_.clear();
    for (std::size_t k = 1; k < spans.size(); ++k)
        if (role_[k] == kRedrawn)
            AddMerged(redrawn_, pieces_[k].reach, clip_);

    // The layer, then what moves, in drawing order. The squares sample their texels a
    // quarter texel in (and the layer without filtering), so rounding in the renderer never
    // takes the texel beside; never past the texture's edge, where renderers give up.
    out.SetClip(clip_);
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    for (const Square& s : squares_) {
        const float x0 = static_cast<float>(s.rect.x), y0 = static_cast<float>(s.rect.y);
        const float x1 = x0 + static_cast<float>(s.rect.w), y1 = y0 + static_cast<float>(s.rect.h);
        const engine::DrawPoint q[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        const float u0 = (x0 + 0.25f) / w, u1 = std::min(x1 + 0.25f, w) / w;
        const float v0 = (y0 + 0.25f) / h, v1 = std::min(y1 + 0.25f, h) / h;
        const engine::DrawPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        out.Quad(s.view, q, uv, {255, 255, 255, 255});
    }
    for (const DrawRect& r : redrawn_) {
        for (std::size_t k = 0; k < spans.size(); ++k) {
            if (role_[k] == kOver || !Overlap(pieces_[k].reach, r))
                continue;
            ForEachPart(drawn, spans, k, [&](const Part& p) { AppendWithin(out, p, r, rebased_); });
        }
    }
    for (std::size_t k = 0; k < spans.size(); ++k)
        if (role_[k] == kOver)
            ForEachPart(drawn, spans, k, append);
}

}  // namespace backend
