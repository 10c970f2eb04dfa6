#pragma once
// A tray tile: a copy of a collected board tile's look, flying to its slot.
#include "board/board_interfaces.h"
#include "engine/animator.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "screens/obj_pooler.h"

namespace GameComponents {

class CellInTray : public Packs::ObjPooler {
  public:
    engine::MeshRenderer* meshRenderer = nullptr;
    engine::Animator* anim = nullptr;
    engine::ParticleSystem* ps = nullptr;

    IIconCellView* CellInBoardView() const { return _cellInBoardView; }
    bool Destroying = false;
    bool NeedPlayPlaceAnimation = false;
    int AddIndex = 0;
    int IconIndex() const { return _cellInBoardView ? _cellInBoardView->IconIndex() : -1; }

    void Show(IIconCellView* cellView);
    void PlayAnimationPlace();
    void PlayAnimationDestroy();

  private:
    IIconCellView* _cellInBoardView = nullptr;
};

}  // namespace GameComponents
