/*
 * Init stores the board's bounds and listens to both band markers; each marker change then refits
 * the camera from those stored bounds. A refit turns the markers into screen shares, picks a view
 * height that holds the board's width and height, shifts the centre for uneven bands and raises
 * the fitted event. OnDestroy undoes the subscriptions.
 */
#include "board/map_camera_view.h"

#include "core/log.h"
#include "engine/entity.h"

namespace GameComponents {

void MapCameraView::Init(engine::Vec2 boardBoundsMin, engine::Vec2 boardBoundsMax) {
    _lastInitBoardBoundsMin = boardBoundsMin;
    _lastInitBoardBoundsMax = boardBoundsMax;
    float width = boardBoundsMax.x - boardBoundsMin.x;
    // Widened equally on both sides, so the centre stays: width 4 with `minWidth` 6 adds 1 left
    // and right.
    if (minWidth > width) {
        float grow = (minWidth - width) / 2;
        _lastInitBoardBoundsMin.x -= grow;
        _lastInitBoardBoundsMax.x += grow;
    }
    if (topOfBot)
        topOfBot->OnChanged().Subscribe(this, &MapCameraView::UpdateForLastData);
    if (botOfTop)
        botOfTop->OnChanged().Subscribe(this, &MapCameraView::UpdateForLastData);
    UpdateForLastData();
}

void MapCameraView::UpdateForLastData() {
    // A band without a marker keeps its configured share.
    if (topOfBot)
        paddingBotPercent = topOfBot->ViewPort().y;
    if (botOfTop)
        paddingTopPercent = 1 - botOfTop->ViewPort().y;
    UpdateCameraSize(_lastInitBoardBoundsMin, _lastInitBoardBoundsMax);
}

void MapCameraView::UpdateCameraSize(engine::Vec2 min, engine::Vec2 max) {
    if (!cam)
        return;
    float pt = paddingTopPercent, pb = paddingBotPercent;
    engine::Vec2 lo{min.x - padding.left, min.y - padding.bottom};
    engine::Vec2 hi{max.x + padding.right, max.y + padding.top};
    float w = hi.x - lo.x, h = hi.y - lo.y;
    float aspect = cam->aspect();
    // View height at which the board fills what the bands leave; the two shares must total less
    // than 1. With no padding, height 7 and shares 0.2 below and 0.1 above, it is 7 / 0.7 = 10.
    // The bands then take 2 and 1 units, and the camera sits 0.5 below the board's centre.
    float vh = h / (1 - pb - pt);
    float vw = w / aspect;
    float v = 0;
    if (vh < vw) {
        v = vw;
        core::Log::Warning("For Width");
    } else if (w < vh * aspect) {
        v = vh;
        core::Log::Warning("For Height");
    } else {
        v = vw;
    }
    cam->SetOrthographicSize(v / 2);
    float spaceBot = v * pb;
    float spaceTop = v * pt;
    float offsetY = (spaceBot - spaceTop + padding.bottom - padding.top) / 2;
    cam->transform().SetLocalPosition({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2 - offsetY, -10});
    core::Log::Warning("SpaceBot:{0}; SpaceTop:{1}; OffsetY:{2}", spaceBot, spaceTop, offsetY);
    _onFitted.Raise();
}

engine::Vec2 MapCameraView::FramedBoardSize() const {
    return {_lastInitBoardBoundsMax.x - _lastInitBoardBoundsMin.x + padding.left + padding.right,
            _lastInitBoardBoundsMax.y - _lastInitBoardBoundsMin.y + padding.top + padding.bottom};
}

engine::Vec2 MapCameraView::Size() const {
    // The orthographic size is half the view's height, hence the doubling.
    float size = cam ? cam->orthographicSize() : 0;
    float aspect = cam ? cam->aspect() : 1;
    return {2 * size * aspect, 2 * size};
}

engine::Vec2 MapCameraView::Min() const {
    engine::Vec3 p = transform().localPosition();
    return engine::Vec2{p.x, p.y} - Size() / 2;
}

engine::Vec2 MapCameraView::Max() const {
    engine::Vec3 p = transform().localPosition();
    return engine::Vec2{p.x, p.y} + Size() / 2;
}

void MapCameraView::OnDestroy() {
    if (topOfBot)
        topOfBot->OnChanged().Unsubscribe(this, &MapCameraView::UpdateForLastData);
    if (botOfTop)
        botOfTop->OnChanged().Unsubscribe(this, &MapCameraView::UpdateForLastData);
}

}  // namespace GameComponents
