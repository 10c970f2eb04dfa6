/*
 * Builds the startup scene as one tree under a single root: a camera, the run-time settings, a
 * canvas with titles and a loading bar, and the view that is given the bar and the index of the
 * scene to load. The root stays inactive until everything is wired, so activating it must remain
 * the last step.
 */
#include "app/scenes/startup_scene.h"

#include "engine/camera.h"
#include "engine/entity.h"
#include "localisation/install.h"
#include "localisation/localized_ui.h"
#include "screens/install.h"
#include "screens/loading_bar.h"
#include "screens/startup_config.h"
#include "screens/startup_scene_view.h"

namespace app {

using Packs::Anchors;

void BuildStartupScene(engine::Installation& installation, int gameSceneIndex) {
    engine::World& world = installation.world();
    auto& screens = installation.Get<Packs::ScreensInstaller>();
    const Packs::ScreensConfig& config = screens.config;
    Packs::UiKit& ui = *screens.assets.ui;
    Packs::TextCatalog& texts = *installation.Get<Packs::LocalisationInstaller>().assets.texts;
    engine::Entity* root = world.CreateEntity("Startup");
    // Keeps the components below from going live with their fields still unset.
    root->SetActive(false);

    auto* cam = world.CreateEntity("StartupCamera", root)->AddComponent<engine::Camera>();
    cam->SetBackgroundColor(ui.style().background);
    // An empty mask leaves the camera only its background colour to draw.
    cam->SetCullingMask(0);

    auto* settings = root->AddComponent<Packs::StartupConfig>();
    settings->targetFrameRate = config.targetFrameRate;
    settings->logEnabled = config.logEnabled;

    engine::Entity* canvas = ui.Canvas("StartupCanvas", 0, root);
    Packs::LocalizedLabel(ui, canvas, "Title",
                          {{0, 0.55f}, {1, 0.75f}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                          texts.Text("GameTitle"), 140, ui.style().text, true);
    Packs::LocalizedLabel(ui, canvas, "Subtitle",
                          {{0, 0.47f}, {1, 0.55f}, {0.5f, 0.5f}, {-60, 0}, {0, 0}},
                          texts.Text("LoadingSubtitle"), 52, ui.style().text);
    engine::Image* track = ui.Panel(canvas, "LoadingTrack", Anchors::Centered({760, 48}, {0, -260}),
                                    ui.style().band, false);
    // The track's own rectangle is the bound the loading bar works within.
    auto* bound = track->entity()->GetComponent<engine::RectTransform>();
    // Anchored to the track's left edge with zero width and full height, so the bar starts empty.
    engine::Image* fill =
        ui.Panel(track->entity(), "LoadingFill", {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0}},
                 ui.style().primary, false);
    Packs::LocalizedLabel(ui, canvas, "LoadingText", Anchors::Centered({760, 60}, {0, -330}),
                          texts.Text("Loading"), 40, ui.style().text);

    auto* bar = track->entity()->AddComponent<Packs::LoadingBar>();
    bar->innerBound = bound;
    bar->innerView = fill->entity()->GetComponent<engine::RectTransform>();

    auto* view = root->AddComponent<Packs::StartupSceneView>();
    view->nextSceneBuildIndex = gameSceneIndex;
    view->loadingBar = bar;
    view->smoothSpeedLoading = config.loadingSmoothSpeed;
    // Runs on the view's own event, which ends this scene once the next one has loaded.
    view->onLoadedScene.AddListener([view] { view->DestroyThis(); });

    // By now the view has its scene index, bar and listener.
    root->SetActive(true);
}

}  // namespace app
