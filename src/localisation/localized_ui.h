#pragma once
// Labels and buttons whose words follow the current language: the kit's pieces with a
// TextLocalize on the label, wired the way an editor would wire it.
//
//   LocalizedButton(ui, f.panel, "Next", Anchors::Centered({620, 140}), texts.Text("Next"),
//                   ui.style().confirm, [popup] { popup->Next(); }, 64);
#include <functional>
#include <string>

#include "engine/ui.h"
#include "localisation/text_localize.h"
#include "localisation/text_localize_data.h"
#include "screens/text_format_view.h"
#include "screens/ui_kit.h"

namespace Packs {

// `label` shows `text` from now on, in whatever language is chosen.
TextLocalize* Localize(engine::Text* label, TextLocalizeData* text);
// `format` (on a label) takes `text` as its format, so placeholders stay filled on a change.
TextLocalize* LocalizeFormat(TextFormatView* format, TextLocalizeData* text);

engine::Text* LocalizedLabel(UiKit& ui, engine::Entity* parent, const std::string& name,
                             const Anchors& anchors, TextLocalizeData* text, int fontSize,
                             engine::Color color, bool bold = false);
engine::Button* LocalizedButton(UiKit& ui, engine::Entity* parent, const std::string& name,
                                const Anchors& anchors, TextLocalizeData* text, engine::Color color,
                                std::function<void()> onClick, int fontSize = 56);

}  // namespace Packs
