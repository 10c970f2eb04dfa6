#include "backend/draw/tile_looks.h"

#include <algorithm>

namespace backend {

namespace {
// Sizes kept at once: the board's, the tray's and those an animation passes through.
constexpr std::size_t kMaxLooks = 96;
}  // namespace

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

TileLooks::Look TileLooks::Get(const Key& key, int width, int height,
                               const std::function<void(engine::DrawList&)>& paint) {
    if (failed_ || width <= 0 || height <= 0)
        return {};
    auto found = looks_.find(key);
    if (found == looks_.end()) {
        engine::DrawList list;
        list.SetClip({0, 0, width, height});
        paint(list);
        Entry e;
        e.lastUse = frame_;
        e.blended = maker_.Painted(width, height, list, TextureMaker::Blend::Blend);
        e.added = maker_.Painted(width, height, list, TextureMaker::Blend::Add);
        if (!e.blended || !e.added) {
            // Painted in place from now on.
            Free(e);
            failed_ = true;
            return {};
        }
        looks_.emplace(key, e);
        Trim();
        found = looks_.find(key);
    }
    found->second.lastUse = frame_;
    return {found->second.blended, found->second.added};
}

void TileLooks::Trim() {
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
