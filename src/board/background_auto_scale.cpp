/*
 * Scales a picture to fill an orthographic view: half height 5 at aspect 0.5 spans 5 by 10, so a 2
 * by 2 picture gets 2.5 by 5.
 */
#include "board/background_auto_scale.h"

namespace GameComponents {

void BackgroundAutoScale::OnEnable() {
    if (!targetCamera || !spriteRenderer)
        return;
    float size = targetCamera->orthographicSize(), aspect = targetCamera->aspect();
    engine::Vec2 picture = spriteRenderer->size();
    if (picture.x <= 0 || picture.y <= 0)
        return;
    transform().SetLocalScale({2 * size * aspect / picture.x, 2 * size / picture.y, 1});
}

}  // namespace GameComponents
