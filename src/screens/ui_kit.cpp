#include "screens/ui_kit.h"

#include "engine/world.h"
#include "screens/button_template_helper.h"

namespace Packs {

UiKit::UiKit(engine::World& world) : world_(world) {
    zoom = world.CreateAsset<ScaleAnimButtonTemplate>("ButtonZoom");
    zoom->curve = engine::AnimationCurve(
        {{0, 1, 0, 0}, {0.08f, 0.9f, 0, 0}, {0.2f, 1.04f, 0, 0}, {0.3f, 1, 0, 0}});
    clickSound = world.CreateAsset<PlaySoundButtonTemplate>("ButtonClick");
}

engine::Entity* UiKit::Canvas(const std::string& name, int sortingOrder, engine::Entity* parent) {
    engine::Entity* e = world_.CreateEntity(name, parent);
    auto* c = e->AddComponent<engine::Canvas>();
    c->sortingOrder = sortingOrder;
    c->referenceResolution = {1080, 1920};
    c->matchWidthOrHeight = 0.5f;
    return e;
}

engine::RectTransform* UiKit::Rect(engine::Entity* parent, const std::string& name,
                                   const Anchors& a) {
    engine::Entity* e = world_.CreateEntity(name, parent);
    auto* rt = e->AddComponent<engine::RectTransform>();
    rt->anchorMin = a.min;
    rt->anchorMax = a.max;
    rt->pivot = a.pivot;
    rt->sizeDelta = a.size;
    rt->anchoredPosition = a.position;
    return rt;
}

engine::Image* UiKit::Panel(engine::Entity* parent, const std::string& name, const Anchors& a,
                            engine::Color color, bool blocksPointer) {
    auto* image = Rect(parent, name, a)->entity()->AddComponent<engine::Image>();
    image->color = color;
    image->raycastTarget = blocksPointer;
    return image;
}

engine::Text* UiKit::Label(engine::Entity* parent, const std::string& name, const Anchors& a,
                           const std::string& text, int fontSize, engine::Color color, bool bold) {
    auto* label = Rect(parent, name, a)->entity()->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    label->bold = bold;
    return label;
}

engine::Button* UiKit::Button(engine::Entity* parent, const std::string& name, const Anchors& a,
                              const std::string& label, engine::Color color,
                              std::function<void()> onClick, int fontSize) {
    engine::Image* face = Panel(parent, name, a, color, true);
    engine::Entity* e = face->entity();
    auto* button = e->AddComponent<engine::Button>();
    if (onClick)
        button->onClick.AddListener(std::move(onClick));
    auto* helper = e->AddComponent<ButtonTemplateHelper>();
    helper->elements = {zoom, clickSound};
    if (!label.empty())
        Label(e, "Label", Anchors::Fill(), label, fontSize, palette::kText, true);
    return button;
}

}  // namespace Packs
