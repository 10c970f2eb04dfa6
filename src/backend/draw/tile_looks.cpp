/*
 * Keeps painted pictures as textures under a key, so that each is painted once and then drawn from
 * its texture. Find only looks one up, while Get paints what is lacking through the maker and lets
 * Trim drop the longest unused. Once a painting fails, both hand out empty looks.
 */
#include "backend/draw/tile_looks.h"

#include <algorithm>

namespace backend {

namespace {
// Sizes kept at once: the board's, the tray's and those an animation passes through.
constexpr std::size_t kMaxLooks = 96;
}  // namespace

// The maker must outlive this object, since the textures still held go back to it here.
TileLooks::~TileLooks() {
    for (auto& [key, e] : looks_)
        Free(e);
}

void TileLooks::Free(Entry& e) {
    if (e.blended)
        maker_.Free(e.blended);
    if (e.added)
        maker_.Free(e.added);
    e = {};
}

// On a hit the size and `paint` are ignored, so `key` must tell apart whatever changes the
// picture.
TileLooks::Look TileLooks::Get(const Key& key, int width, int height, bool added,
                               const std::function<void(engine::DrawList&)>& paint) {
    if (failed_ || width <= 0 || height <= 0)
        return {};
    auto painted = [&](TextureMaker::Blend blend) {
        engine::DrawList list;
        list.SetClip({0, 0, width, height});
        paint(list);
        return maker_.Painted(width, height, list, blend);
    };
    auto found = looks_.find(key);
    if (found == looks_.end()) {
        Entry e;
        e.lastUse = frame_;
        e.blended = painted(TextureMaker::Blend::Blend);
        if (!e.blended) {
            // Painted in place from now on.
            failed_ = true;
            return {};
        }
        // The entry already bears this frame's number, so Trim cannot drop it and the lookup below
        // finds it.
        looks_.emplace(key, e);
        Trim();
        found = looks_.find(key);
    }
    Entry& e = found->second;
    if (added && !e.added) {
        e.added = painted(TextureMaker::Blend::Add);
        if (!e.added) {
            failed_ = true;
            return {};
        }
    }
    e.lastUse = frame_;
    return {e.blended, added ? e.added : nullptr};
}

// An entry with only its blended texture is a miss when `added` is asked for.
TileLooks::Look TileLooks::Find(const Key& key, bool added) {
    if (failed_)
        return {};
    auto found = looks_.find(key);
    if (found == looks_.end() || (added && !found->second.added))
        return {};
    found->second.lastUse = frame_;
    return {found->second.blended, added ? found->second.added : nullptr};
}

void TileLooks::Trim() {
    // The limit is soft: in frame 10 an entry last used in 8 may go, one used in 9 stays even
    // above 96.
    while (looks_.size() > kMaxLooks) {
        auto oldest = std::min_element(
            looks_.begin(), looks_.end(),
            [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
        // What this frame and the one on screen draw stays.
        if (oldest->second.lastUse >= frame_ - 1)
            return;
        Free(oldest->second);
        looks_.erase(oldest);
    }
}

}  // namespace backend
