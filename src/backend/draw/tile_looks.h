#pragma once
// A tile's look (shadow, body and face) drawn once per size into a texture, so a tile on
// screen is one tinted quad and its icon instead of three soft-edged outlines. A look can have
// a twin that adds instead of blending, for brightness above 1.0 (the holding animation); it is
// made the first time it is asked for, since most looks are never held.
#include <array>
#include <functional>
#include <map>

#include "backend/draw/texture_maker.h"
#include "engine/draw_list.h"

namespace backend {

class TileLooks {
  public:
    // With a `texelBudget`, looks that would take more texels than that, together with
    // those drawn in this frame and the frame on screen, are not made: Get says to paint in
    // place.
    explicit TileLooks(TextureMaker& maker, long long texelBudget = 0)
        : maker_(maker), budget_(texelBudget) {}
    ~TileLooks();
    TileLooks(const TileLooks&) = delete;
    TileLooks& operator=(const TileLooks&) = delete;

    struct Look {
        const engine::DrawTexture* blended = nullptr;
        const engine::DrawTexture* added = nullptr;
    };
    // What tells two looks apart besides their size: how they are painted into it (scale,
    // the part of a pixel they start at, and for a shape its colour and form); unused places 0.
    using Key = std::array<int, 16>;
    // The look `width` x `height` pixels large, painted by `paint` (into a list whose pixels
    // are the texture's) the first time `key` is asked for; empty when the backend cannot
    // draw into textures. `added` asks for the twin too. Valid until two frames after the frame
    // it was last asked for in.
    Look Get(const Key& key, int width, int height, bool added,
             const std::function<void(engine::DrawList&)>& paint);
    // The look `key` as Get made it, asked for again without painting: empty when it is gone.
    Look Find(const Key& key, bool added);
    void BeginFrame() { ++frame_; }

  private:
    struct Entry {
        engine::DrawTexture* blended = nullptr;
        engine::DrawTexture* added = nullptr;
        long lastUse = 0;
    };
    void Free(Entry& e);
    // Lets the oldest looks go while there are more than allowed, or more texels than the
    // budget leaves room for `adding` more; never one this frame or the frame on screen draws.
    void Trim(long long adding = 0);
    bool Over(long long adding) const;

    TextureMaker& maker_;
    std::map<Key, Entry> looks_;
    long frame_ = 0;
    bool failed_ = false;
    long long budget_ = 0;
    long long texels_ = 0;  // of every look and twin kept
};

}  // namespace backend
