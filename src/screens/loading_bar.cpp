/*
 * Turns a fraction into a width: 0.25 of a 400-wide bound gives 100.
 */
#include "screens/loading_bar.h"

namespace Packs {

void LoadingBar::SetPercent(float percent) {
    if (!innerBound || !innerView)
        return;
    innerView->SetSizeWithCurrentAnchors(true, innerBound->size().x * percent);
}

}  // namespace Packs
