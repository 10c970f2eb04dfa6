#pragma once
// The startup scene: run-time settings, start actions, and a loading bar that fills
// completely before the game scene is allowed to activate.
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/ui.h"

namespace Packs {

class StartupConfig : public engine::Component {
  public:
    int targetFrameRate = 60;
    bool logEnabled = false;
    std::vector<engine::BoundEvent<>*> onInit;

  protected:
    void Awake() override;
};

class LoadingBar : public engine::Component {
  public:
    engine::RectTransform* innerBound = nullptr;
    engine::RectTransform* innerView = nullptr;
    // Not clamped: the bar shows whatever fraction it is given.
    void SetPercent(float percent);
};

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

class DontDestroyEntity : public engine::Component {
  protected:
    void Start() override;
};

}  // namespace Packs
