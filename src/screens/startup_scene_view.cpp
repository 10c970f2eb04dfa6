/*
 * Start resets the bar, fires the start actions, then hands over to a per-frame task that holds
 * scene activation back while the shown fraction catches up with the load's progress.
 */
#include "screens/startup_scene_view.h"

#include "engine/world.h"

namespace Packs {

void StartupSceneView::Start() {
    if (loadingBar)
        loadingBar->SetPercent(0);
    auto& app = world().application;
    app.targetFrameRate = 60;
    app.vSyncCount = 0;
    app.runInBackground = false;
    for (auto* e : actionStart)
        if (e)
            e->Invoke();
    StartTask(IeUpdate());
}

engine::Task StartupSceneView::IeUpdate() {
    co_await engine::EndOfFrame{};
    auto load = world().LoadSceneAsync(nextSceneBuildIndex);
    load->allowSceneActivation = false;
    float current = 0, target = 0;
    while (!load->isDone() && (current < 0.99f || current < target)) {
        // A progress of 0.9 counts as a full bar, so 0.45 gives a target of 0.5.
        target = load->progress() / 0.9f;
        if (current < target) {
            float step = world().time.deltaTime * smoothSpeedLoading;
            // Landing exactly on the target avoids overshooting it in a long frame.
            current = target - current <= step ? target : current + step;
            if (loadingBar)
                loadingBar->SetPercent(current);
        }
        co_await engine::NextFrame{};
    }
    load->allowSceneActivation = true;
    onLoadedScene.Invoke();
}

void StartupSceneView::DestroyThis() {
    world().UnloadSceneAsync(world().activeScene());
}

}  // namespace Packs
