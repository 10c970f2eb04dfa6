/*
 * Ties labels, formats and buttons to the current language by putting a TextLocalize on the same
 * entity and forwarding its text to them. The two builders make the kit's pieces without words and
 * leave the filling to Localize.
 */
#include "localisation/localized_ui.h"

#include "engine/entity.h"

namespace Packs {

TextLocalize* Localize(engine::Text* label, TextLocalizeData* text) {
    if (!label)
        return nullptr;
    // Right at once too, so a label built under a hidden popup never holds stale words.
    if (text)
        label->SetText(text->GetText());
    // Every call adds another TextLocalize, so localise a label once; a second text would compete
    // with the first.
    auto* localize = label->entity()->AddComponent<TextLocalize>();
    localize->data = text;
    localize->actionSetText.AddListener([label](std::string s) { label->SetText(std::move(s)); });
    return localize;
}

TextLocalize* LocalizeFormat(TextFormatView* format, TextLocalizeData* text) {
    if (!format)
        return nullptr;
    // Unlike Localize, nothing is set at once: the format arrives only when the TextLocalize
    // pushes its text.
    auto* localize = format->entity()->AddComponent<TextLocalize>();
    localize->data = text;
    localize->actionSetText.AddListener([format](std::string s) { format->SetFormat(s); });
    return localize;
}

engine::Text* LocalizedLabel(UiKit& ui, engine::Entity* parent, const std::string& name,
                             const Anchors& anchors, TextLocalizeData* text, int fontSize,
                             engine::Color color, bool bold) {
    engine::Text* label = ui.Label(parent, name, anchors, std::string(), fontSize, color, bold);
    Localize(label, text);
    return label;
}

engine::Button* LocalizedButton(UiKit& ui, engine::Entity* parent, const std::string& name,
                                const Anchors& anchors, TextLocalizeData* text, engine::Color color,
                                std::function<void()> onClick, int fontSize) {
    engine::Button* button =
        ui.Button(parent, name, anchors, std::string(), color, std::move(onClick), fontSize);
    // The kit's button gets an empty caption, and this label is laid over its whole face instead,
    // because Localize needs the label itself.
    LocalizedLabel(ui, button->entity(), "Label", Anchors::Fill(), text, fontSize, ui.style().text,
                   true);
    return button;
}

}  // namespace Packs
