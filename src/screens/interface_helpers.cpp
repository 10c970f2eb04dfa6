/*
 * Small UI helpers: one fills numbered placeholders in a text, one fires a list of events, and one
 * fits a rectangle to the screen's safe area. The text helper remembers its last inputs, so a
 * changed format can be applied to them at once.
 */
#include "screens/interface_helpers.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/entity.h"
#include "engine/world.h"

namespace Packs {

void TextFormatView::SetString(const std::vector<std::string>& inputs) {
    _lastInputs = inputs;
    _hasInputs = true;
    std::string text = format;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const std::string placeholder = "{" + std::to_string(i) + "}";
        // The search resumes after the inserted text, so an input that itself contains "{0}"
        // cannot make the loop endless.
        for (std::size_t at = text.find(placeholder); at != std::string::npos;
             at = text.find(placeholder, at + inputs[i].size()))
            text.replace(at, placeholder.size(), inputs[i]);
    }
    actionSetText.Invoke(text);
}

void TextFormatView::SetDouble(double input) {
    // "0.#": rounded to one decimal, away from zero on halves like the number format does.
    double rounded = std::round(input * 10.0) / 10.0;
    std::string text = fmt::format("{:.1f}", rounded);
    // Whole numbers lose their decimal: 2.04 gives "2", while 2.25 gives "2.3".
    if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0)
        text.resize(text.size() - 2);
    // A small negative such as -0.04 rounds to negative zero and would show its sign.
    if (text == "-0")
        text = "0";
    SetString({text});
}

void TextFormatView::SetFormat(const std::string& newFormat) {
    format = newFormat;
    if (_hasInputs)
        SetString(_lastInputs);
}

void RelayEventHelper::TriggerActions() {
    for (auto* a : actions)
        if (a)
            a->Invoke();
}

void SafeAreaView::OnRectTransformDimensionsChange() {
    Apply();
}

void SafeAreaView::Apply() {
    auto* rt = entity()->GetComponent<engine::RectTransform>();
    if (!rt)
        return;
    const engine::Screen& s = world().screen;
    // Guards the divisions below against a screen without a size.
    if (s.width <= 0 || s.height <= 0)
        return;
    float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
    const engine::Rect& a = s.safeArea;
    // Anchors are fractions of the screen: a safe area from 50 to 950 on a height of 1000 gives
    // 0.05 and 0.95.
    rt->anchorMin = {a.x / w, a.y / h};
    rt->anchorMax = {(a.x + a.width) / w, (a.y + a.height) / h};
}

}  // namespace Packs
