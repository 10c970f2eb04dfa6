#pragma once
// The startup scene: fires its start actions, then loads the game scene while the loading bar
// fills, and lets the scene activate only once the bar is full.
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/task.h"
#include "screens/loading_bar.h"

namespace Packs {

class StartupSceneView : public engine::Component {
  public:
    int nextSceneBuildIndex = 0;
    LoadingBar* loadingBar = nullptr;
    float smoothSpeedLoading = 0;
    std::vector<engine::BoundEvent<>*> actionStart;
    engine::BoundEvent<> onLoadedScene;

    // Unloads the active scene, which is still this startup scene.
    void DestroyThis();

  protected:
    void Start() override;

  private:
    engine::Task IeUpdate();
};

}  // namespace Packs
