/*
 * Connects the level snapshot to the stored progress, the level flow and the board. Create obtains
 * the stored text object, and Wire hands it to a component made in the scene, so Create has to
 * come first.
 */
#include "resume/install.h"

#include "board/install.h"
#include "engine/entity.h"
#include "flow/install.h"
#include "saved_data/install.h"

namespace resume {

void ResumeInstaller::Create(engine::Installation& installation) {
    const auto& data = installation.Get<Packs::SavedDataInstaller>();
    _stored = data.Value<Packs::SavedDataStringObject>(installation.world(), data.assets.progress,
                                                       "LevelSnapshot");
}

void ResumeInstaller::Wire(engine::Installation& installation, const engine::SceneSlots& slots) {
    // Without a scene root there is nowhere to attach the component, and the snapshot asset is
    // left as it was.
    if (!slots.root)
        return;
    const auto& data = installation.Get<Packs::SavedDataInstaller>();
    const auto& flow = installation.Get<GameComponents::FlowInstaller>().assets;
    auto* snapshot = installation.world()
                         .CreateEntity("LevelSnapshot", slots.root)
                         ->AddComponent<LevelSnapshot>();
    snapshot->levelGenerator = flow.levelGenerator;
    snapshot->levelIndex = flow.levelIndex;
    snapshot->revived = installation.Get<GameComponents::BoardInstaller>().assets.board.revived;
    snapshot->snapshot = _stored;
    // The same progress storage that backs the stored text, so saving it writes the snapshot out.
    snapshot->storage = data.assets.progress;
    assets.snapshot = snapshot;
    // Restoring must wait until a map exists, hence the generator's event rather than a direct
    // call here.
    if (flow.generator)
        flow.generator->onMapGenerated.AddListener([snapshot] { snapshot->OnBoardStarted(); });
}

}  // namespace resume
