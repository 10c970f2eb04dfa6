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
    explicit TileLooks(TextureMaker& maker) : maker_(maker) {}
    ~TileLooks();
    TileLooks(const TileLooks&) = delete;
    TileLooks& operator=(const TileLooks&) = delete;

    struct Look {
        const engine::DrawTexture* blended = nullptr;
        const engine::DrawTexture* added = nullptr;
    };
    // What tells two looks apart besides their size: how they are painted into it (scale,
    // the part of a pixel they start at).
    using Key = std::array<int, 6>;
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
    void Trim();

    TextureMaker& maker_;
    std::map<Key, Entry> looks_;
    long frame_ = 0;
    bool failed_ = false;
};

}  // namespace backend
