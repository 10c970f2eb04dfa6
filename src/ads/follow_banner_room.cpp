/*
 * Each frame puts the band at its resting height, raised by the room's height while the banner
 * shows.
 */
#include "ads/follow_banner_room.h"

#include "engine/entity.h"

namespace Packs {

void FollowBannerRoom::Update() {
    if (!room || !band)
        return;
    // Taken once, before the first lift, so that lifts never add up.
    if (!_based) {
        _baseY = band->anchoredPosition.y;
        _based = true;
    }
    const float lift = bannerShowing ? room->size().y : 0;
    if (band->anchoredPosition.y != _baseY + lift)
        band->anchoredPosition.y = _baseY + lift;
}

}  // namespace Packs
