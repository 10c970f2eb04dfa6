/*
 * Builds screen elements as child entities with components on them, each builder resting on a
 * simpler one: Panel and Label start from Rect, and Button from Panel and Label. SetIcon then
 * works on a finished button, finding its text by the child name "Label" and shrinking or moving
 * that text to make room for a glyph. Glyphs come from the map that LoadIcons fills, so it has to
 * run before SetIcon or Icon can find one. Where a glyph stands beside a text, an IconBesideLabel
 * on the button moves it again whenever the text changes.
 */
#include "screens/ui_kit.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/json_read.h"
#include "engine/world.h"
#include "screens/button_look.h"
#include "screens/button_template_helper.h"

namespace Packs {

// The kit keeps a reference to the world, which must outlive it. Both feedback assets are made
// once here and shared by pointer, so changing one changes the buttons already built. The curve
// begins and ends at 1, dipping to 0.9 and rising to 1.04 between.
UiKit::UiKit(engine::World& world, Style style) : world_(world), style_(std::move(style)) {
    zoom = world.CreateAsset<ScaleAnimButtonTemplate>("ButtonZoom");
    zoom->curve = engine::AnimationCurve(
        {{0, 1, 0, 0}, {0.08f, 0.9f, 0, 0}, {0.2f, 1.04f, 0, 0}, {0.3f, 1, 0, 0}});
    clickSound = world.CreateAsset<PlaySoundButtonTemplate>("ButtonClick");
}

engine::Entity* UiKit::Canvas(const std::string& name, int sortingOrder, engine::Entity* parent) {
    engine::Entity* e = world_.CreateEntity(name, parent);
    auto* c = e->AddComponent<engine::Canvas>();
    c->SetSortingOrder(sortingOrder);
    c->referenceResolution = {1080, 1920};
    c->matchWidthOrHeight = 0.5f;
    return e;
}

// The size is added to the span between the anchors. With both anchors at one point it is the size
// itself; with Fill() a zero size covers the parent exactly, and a negative one insets it.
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
    image->SetColor(color);
    image->raycastTarget = blocksPointer;
    return image;
}

engine::Text* UiKit::Label(engine::Entity* parent, const std::string& name, const Anchors& a,
                           const std::string& text, int fontSize, engine::Color color, bool bold) {
    auto* label = Rect(parent, name, a)->entity()->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetColor(color);
    label->SetBold(bold);
    return label;
}

engine::Button* UiKit::Button(engine::Entity* parent, const std::string& name, const Anchors& a,
                              const std::string& label, engine::Color color,
                              std::function<void()> onClick, int fontSize) {
    engine::Image* face = Panel(parent, name, a, color, true);
    face->SetShape(style_.ButtonShape());
    engine::Entity* e = face->entity();
    auto* button = e->AddComponent<engine::Button>();
    // An empty function is left out because calling one throws std::bad_function_call.
    if (onClick)
        button->onClick.AddListener(std::move(onClick));
    auto* helper = e->AddComponent<ButtonTemplateHelper>();
    helper->elements = {zoom, clickSound};
    auto* look = e->AddComponent<ButtonLook>();
    look->face = face;
    look->control = button;
    look->disabledColor = style_.disabled;
    // A button without text gets no "Label" child at all, and SetIcon takes that as the sign to
    // centre its glyph.
    if (!label.empty())
        Label(e, "Label", Anchors::Fill(), label, fontSize, style_.text, true);
    return button;
}

// Sizes come from the button's sizeDelta, so the button needs a fixed size rather than stretched
// anchors. Each call adds a new "Icon" child, so call it once per button.
engine::Image* UiKit::SetIcon(engine::Button* button, const std::string& icon, IconPlace place) {
    engine::Sprite* sprite = Icon(icon);
    if (!button || !sprite)
        return nullptr;
    engine::Entity* e = button->entity();
    auto* rt = e->GetComponent<engine::RectTransform>();
    const engine::Vec2 size = rt ? rt->sizeDelta : engine::Vec2{100, 100};
    engine::Text* label = nullptr;
    for (engine::Entity* child : e->children())
        if (child->name == "Label")
            if (auto* t = child->GetComponent<engine::Text>())
                label = t;
    engine::Image* glyph = nullptr;
    auto makeGlyph = [&](const Anchors& a) {
        glyph = Panel(e, "Icon", a, style_.text, false);
        glyph->SetSprite(sprite);
        glyph->SetPreserveAspect(true);
    };
    if (!label) {
        // The shorter side decides, so the glyph fits both ways: a 300 x 90 button gets one of 54.
        const float side = std::min(size.y, size.x) * 0.6f;
        makeGlyph(Anchors::Centered({side, side}));
        return glyph;
    }
    auto* lt = label->entity()->GetComponent<engine::RectTransform>();
    if (place == IconPlace::Above) {
        // On a button 200 high the glyph is 96 high and starts 10 below the top, ending 94 above
        // the bottom. The label takes 80 from 12 above the bottom, ending at 92, so the two don't
        // touch. Its font is capped at 60 and never enlarged.
        const float side = size.y * 0.48f;
        makeGlyph({{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {side, side}, {0, -size.y * 0.05f}});
        lt->anchorMin = {0, 0};
        lt->anchorMax = {1, 0};
        lt->pivot = {0.5f, 0};
        lt->sizeDelta = {-style_.gap, size.y * 0.4f};
        lt->anchoredPosition = {0, size.y * 0.06f};
        label->SetFontSize(std::min(label->fontSize(), static_cast<int>(size.y * 0.3f)));
        return glyph;
    }
    // The label keeps the room right of the glyph's place; the glyph then follows the text's
    // length so that the two sit together in the middle.
    const float side = size.y * 0.5f;
    // For a 620 x 110 button and a style gap of 24: side 55, pad 18, gap 12. The label is 517 wide
    // and shifted by 33.5, so it runs from 85, just past the glyph and gap, to 602, one pad short
    // of the right edge.
    const float pad = style_.gap * 0.75f, gap = style_.gap * 0.5f;
    makeGlyph({{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {side, side}, {pad, 0}});
    lt->sizeDelta = {-(pad + side + gap + pad), 0};
    lt->anchoredPosition = {(side + gap) / 2, 0};
    auto* follow = e->AddComponent<IconBesideLabel>();
    follow->icon = glyph->entity()->GetComponent<engine::RectTransform>();
    follow->label = label;
    follow->gap = gap;
    follow->minLeft = pad;
    return glyph;
}

// Work is done only when the text differs from the one last handled; a new font size or button
// width alone does not move the glyph.
void IconBesideLabel::Update() {
    if (!icon || !label || label->text() == shown_)
        return;
    shown_ = label->text();
    auto* lt = label->entity()->GetComponent<engine::RectTransform>();
    auto* bt = entity()->GetComponent<engine::RectTransform>();
    if (!lt || !bt)
        return;
    // An estimate from the number of characters is enough to place the glyph: the text itself
    // stays centred in its own room, so a wrong guess moves the glyph, never the words.
    int characters = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx; skipping them counts "né" as two
    // characters, not three.
    for (unsigned char c : shown_)
        if ((c & 0xC0) != 0x80)
            ++characters;
    // The label's sizeDelta is negative, so the sum is its real width, 620 - 103 = 517. Five
    // characters at size 52 are taken as 171.6 wide around a centre of 343.5, putting the glyph's
    // left edge at 190.7. A text that fills the room puts it at 18, which is minLeft.
    const float room = bt->sizeDelta.x + lt->sizeDelta.x;
    const float width = std::min(
        room, static_cast<float>(characters) * static_cast<float>(label->fontSize()) * 0.66f);
    const float centre = bt->sizeDelta.x / 2 + lt->anchoredPosition.x;
    const float side = icon->sizeDelta.x;
    icon->anchoredPosition.x = std::max(minLeft, centre - width / 2 - gap - side);
}

bool UiKit::LoadIcons(const std::string& json, const std::string& png, std::string& error) {
    std::ifstream in(json, std::ios::binary);
    if (!in) {
        error = "cannot open " + json;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json root = core::json_read::Parse(text.str());
    // No asset is created until the whole sheet has passed this check, so a failed load leaves the
    // icon map as it was.
    if (root.is_discarded() || !root.is_object() || !root.contains("icons") ||
        !root["icons"].is_array() || !root.contains("cell") || !root["cell"].is_number_integer()) {
        error = json + " does not list icons";
        return false;
    }
    const int cell = root["cell"].get<int>();
    const auto& names = root["icons"];
    auto* texture = world_.CreateAsset<engine::Texture>("ButtonIcons");
    texture->path = png;
    // The atlas is one row of square cells in the order of the names: three names with a cell of
    // 128 make 384 x 128, the third starting at x = 256. The picture isn't opened here, only its
    // path is stored.
    texture->width = cell * static_cast<int>(names.size());
    texture->height = cell;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // A skipped entry still uses up its cell, so the names after it keep their places.
        if (!names[i].is_string())
            continue;
        auto* sprite = world_.CreateAsset<engine::Sprite>("Icon." + names[i].get<std::string>());
        sprite->texture = texture;
        sprite->rect = {static_cast<float>(cell) * static_cast<float>(i), 0,
                        static_cast<float>(cell), static_cast<float>(cell)};
        icons_[names[i].get<std::string>()] = sprite;
    }
    return true;
}

engine::Sprite* UiKit::Icon(const std::string& name) const {
    auto it = icons_.find(name);
    return it != icons_.end() ? it->second : nullptr;
}

}  // namespace Packs
