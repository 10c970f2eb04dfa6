/*
 * Dresses a pooled tray tile in the collected board tile's material and property block, and
 * triggers its landing and removal animations.
 */
#include "board/cell_in_tray.h"

#include "engine/transform.h"

namespace GameComponents {

void CellInTray::Show(IIconCellView* cellView) {
    _cellInBoardView = cellView;
    Destroying = false;
    NeedPlayPlaceAnimation = true;
    if (meshRenderer) {
        meshRenderer->SetSharedMaterial(cellView->SharedMaterial());
        meshRenderer->SetPropertyBlock(cellView->Mpb());
    }
    engine::Vec3 p = cellView->GetWorldPosition();
    // Starting at the board tile's x and y lets the flight begin there; z becomes 0, dropping its
    // board depth.
    transform().SetPosition({p.x, p.y, 0});
    Active();
}

void CellInTray::PlayAnimationPlace() {
    if (anim)
        anim->SetTrigger("Place");
    // One puff of sparkles as it lands; a settled tile keeps still.
    if (ps) {
        ps->Play();
        ps->Stop();
    }
}

void CellInTray::PlayAnimationDestroy() {
    if (anim)
        anim->SetTrigger("Destroy");
}

}  // namespace GameComponents
