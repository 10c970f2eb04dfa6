/*
 * Places the hand in its parent's local space before switching its node on, or switches it off.
 */
#include "board/hand_tutorial.h"

#include "engine/entity.h"

namespace GameComponents {

void HandTutorial::Show(engine::Vec3 localPosition) {
    entity()->transform().SetLocalPosition(localPosition);
    entity()->SetActive(true);
}

void HandTutorial::Hide() {
    entity()->SetActive(false);
}

}  // namespace GameComponents
