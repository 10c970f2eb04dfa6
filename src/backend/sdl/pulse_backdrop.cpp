#include "backend/sdl/pulse_backdrop.h"

#include "backend/sdl/gpu_texture.h"

namespace backend {

namespace {

bool Inside(const engine::DrawRect& r, const engine::DrawRect& in) {
    return r.x >= in.x && r.y >= in.y && r.x + r.w <= in.x + in.w && r.y + r.h <= in.y + in.h;
}

bool Overlap(const engine::DrawRect& a, const engine::DrawRect& b) {
    return a.w > 0 && a.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
           b.y < a.y + a.h;
}

// The batch of `list` that draws vertex `vertex`; the batch count when none does.
std::size_t BatchOf(const engine::DrawList& list, std::size_t vertex) {
    const std::vector<engine::DrawList::Batch>& batches = list.batches();
    for (std::size_t i = 0; i < batches.size(); ++i) {
        const engine::DrawList::Batch& b = batches[i];
        if (!b.fill && vertex >= static_cast<std::size_t>(b.firstVertex) &&
            vertex < static_cast<std::size_t>(b.firstVertex + b.vertexCount))
            return i;
    }
    return batches.size();
}

// Batch `i` of `list` put at the end of `into`, as it is.
void Append(engine::DrawList& into, const engine::DrawList& list, std::size_t i) {
    const engine::DrawList::Batch& b = list.batches()[i];
    into.SetClip(b.clip);
    if (b.fill) {
        into.FillRect(b.fillRect, b.fillColor);
        return;
    }
    into.Triangles(b.texture, list.vertices().data() + b.firstVertex, b.vertexCount,
                   list.indices().data() + b.firstIndex, b.indexCount);
}

SDL_Rect ToSdl(const engine::DrawRect& r) {
    return {r.x, r.y, r.w, r.h};
}

}  // namespace

PulseBackdrop::~PulseBackdrop() {
    if (texture_)
        SDL_DestroyTexture(texture_);
}

bool PulseBackdrop::Draw(const engine::DrawList& list, const engine::DrawRect& reach,
                         std::size_t firstVertex, const std::vector<engine::DrawRect>& areas,
                         std::vector<SDL_Rect>& rects) {
    rects.clear();
    const std::size_t firstAbove = BatchOf(list, firstVertex);
    if (firstAbove == list.batchCount())
        return false;
    // The reach worked out anew may round a pixel either way: within the one kept, it fits.
    const bool fits = kept_ && Inside(reach, reach_) && firstAbove == firstAbove_ &&
                      list.batchCount() == batchCount_;
    const engine::DrawRect& within = fits ? reach_ : reach;
    for (const engine::DrawRect& a : areas)
        if (!Inside(a, within))
            return false;
    std::vector<engine::DrawRect> drawn = areas;
    if (!fits) {
        if (!Keep(list, reach, firstAbove))
            return false;
        // The window holds what lies below all over the reach now: the rest goes on top of
        // it there, and all of it is presented.
        drawn = {reach};
    }
    part_.Clear();
    for (std::size_t i : above_)
        Append(part_, list, i);
    for (const engine::DrawRect& a : drawn) {
        const SDL_Rect to = ToSdl(a);
        if (fits) {
            const SDL_Rect from{a.x - reach_.x, a.y - reach_.y, a.w, a.h};
            SDL_RenderSetClipRect(renderer_, &to);
            SDL_RenderCopy(renderer_, texture_, &from, &to);
        }
        Submit(part_, renderer_, &to);
        rects.push_back(to);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderFlush(renderer_);
    return true;
}

bool PulseBackdrop::Keep(const engine::DrawList& list, const engine::DrawRect& reach,
                         std::size_t firstAbove) {
    kept_ = false;
    if (format_ == SDL_PIXELFORMAT_UNKNOWN || reach.w <= 0 || reach.h <= 0)
        return false;
    if (!texture_ || textureW_ != reach.w || textureH_ != reach.h) {
        if (texture_)
            SDL_DestroyTexture(texture_);
        texture_ =
            SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STREAMING, reach.w, reach.h);
        textureW_ = texture_ ? reach.w : 0;
        textureH_ = texture_ ? reach.h : 0;
        if (!texture_)
            return false;
        // Copied pixel for pixel in place of what is there.
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    }
    const std::vector<engine::DrawList::Batch>& batches = list.batches();
    part_.Clear();
    above_.clear();
    for (std::size_t i = 0; i < batches.size(); ++i) {
        if (!Overlap(list.Reach(batches[i]), reach))
            continue;
        if (i < firstAbove)
            Append(part_, list, i);
        else
            above_.push_back(i);
    }
    // Drawn as a changed area is drawn: on black, within the reach alone.
    const SDL_Rect area = ToSdl(reach);
    SDL_RenderSetClipRect(renderer_, &area);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderFillRect(renderer_, &area);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    Submit(part_, renderer_, &area);
    // Should reading back fail, this frame is still whole; the next one tries again.
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
        kept_ = SDL_RenderReadPixels(renderer_, &area, format_, pixels, pitch) == 0;
        SDL_UnlockTexture(texture_);
    }
    reach_ = reach;
    firstAbove_ = firstAbove;
    batchCount_ = batches.size();
    keeps_ += kept_ ? 1 : 0;
    return true;
}

}  // namespace backend
