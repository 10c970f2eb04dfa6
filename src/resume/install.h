#pragma once
// Resume: the level in play is snapshotted into the player's progress after every move and
// carried on from at the next start of the game.
#include "engine/installer.h"
#include "resume/level_snapshot.h"

namespace resume {

struct ResumeAssets {
    LevelSnapshot* snapshot = nullptr;
};

class ResumeInstaller : public engine::Installer {
  public:
    ResumeAssets assets;

    void Create(engine::Installation& installation) override;
    void Wire(engine::Installation& installation, const engine::SceneSlots& slots) override;

  private:
    Packs::SavedDataStringObject* _stored = nullptr;
};

}  // namespace resume
