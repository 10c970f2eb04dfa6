/*
 * Makes the toast channel and the place on screen that answers it. Create reads the settings and
 * makes the event asset; Wire builds a canvas, one hidden toast as the template, and a controller
 * joining the event to the view. From then on a message goes from the event through the controller
 * to the view, which shows it on a pooled copy.
 */
#include "toasts/install.h"

#include "core/json_read.h"
#include "engine/entity.h"
#include "engine/ui.h"
#include "screens/install.h"
#include "toasts/toast_controller.h"
#include "toasts/toast_message_view.h"

namespace Packs {

namespace {

// A dark strip over the bottom band, below any popup's buttons, that lets presses through to
// whatever lies beneath it.
std::shared_ptr<const engine::Recipe> ToastRecipe(float showTime, const Style& style) {
    // Both values are captured by copy, because the recipe is run after this function has returned
    // and must not lean on its reference argument.
    return std::make_shared<const engine::Recipe>(
        [showTime, style](engine::World& world, engine::Entity* parent) {
            engine::Entity* root = world.CreateEntity("Toast", parent);
            // The template stays hidden; a copy is switched on by ToastMessageView::Setup.
            root->SetActive(false);
            auto* rt = root->AddComponent<engine::RectTransform>();
            // Both anchors are one point, so `sizeDelta` is the full size of the strip.
            rt->anchorMin = rt->anchorMax = {0.5f, 0.11f};
            rt->sizeDelta = {960, 170};
            auto* back = root->AddComponent<engine::Image>();
            // Opaque, so a newer toast hides the words of one still showing under it.
            back->SetColor({0.08f, 0.10f, 0.13f, 1});
            back->raycastTarget = false;
            // Half the height of 170, which rounds the ends completely.
            engine::Shape backShape = style.Rounded(85);
            backShape.shadowBlur = 30;
            backShape.shadowOffset = {0, -10};
            backShape.shadowAlpha = 0.35f;
            back->SetShape(backShape);
            auto* view = root->AddComponent<ToastMessageView>();
            view->showTime = showTime;

            engine::Entity* labelEntity = world.CreateEntity("Text", root);
            auto* lrt = labelEntity->AddComponent<engine::RectTransform>();
            // Here the anchors span the parent, so `sizeDelta` is a difference: the label is 960 -
            // 60 = 900 wide and 170 - 24 = 146 high.
            lrt->anchorMin = {0, 0};
            lrt->anchorMax = {1, 1};
            lrt->sizeDelta = {-60, -24};
            auto* label = labelEntity->AddComponent<engine::Text>();
            label->SetFontSize(42);
            label->SetColor(style.text);
            view->textView = label;
            return root;
        });
}

}  // namespace

void ToastsConfig::Read(const nlohmann::json& section) {
    core::json_read::Read(section, "showTime", showTime);
}

void ToastsInstaller::Create(engine::Installation& installation) {
    config.Read(installation.Section("toasts"));
    assets.toastEvent = installation.world().CreateAsset<ToastEvent>("ToastEvent");
}

void ToastsInstaller::Wire(engine::Installation& installation, const engine::SceneSlots& slots) {
    UiKit& ui = *installation.Get<ScreensInstaller>().assets.ui;
    engine::Entity* canvas = ui.Canvas("ToastCanvas", 20, slots.root);
    engine::Entity* place = ui.Rect(canvas, "Toasts", Anchors::Fill())->entity();
    assets.toastView = place->AddComponent<ToastView>();
    // The template is built under `place`, and ToastView puts its copies under the template's
    // parent, so they land here too.
    assets.toastView->toastMessageView = ui.world()
                                             .Build(ToastRecipe(config.showTime, ui.style()), place)
                                             ->GetComponent<ToastMessageView>();
    auto* controller = place->AddComponent<ToastController>();
    controller->toastEvent = assets.toastEvent;
    controller->toastView = assets.toastView;
}

}  // namespace Packs
