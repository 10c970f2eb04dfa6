/*
 * Substitutes inputs into the format and sends the finished text out through actionSetText.
 * SetDouble goes through SetString, which remembers its inputs so that SetFormat can redo the
 * text.
 */
#include "screens/text_format_view.h"

#include <fmt/format.h>

#include <cmath>

namespace Packs {

void TextFormatView::SetString(const std::vector<std::string>& inputs) {
    _lastInputs = inputs;
    _hasInputs = true;
    std::string text = format;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const std::string placeholder = "{" + std::to_string(i) + "}";
        // The search resumes past the inserted text, so an input containing its own placeholder is
        // not expanded again endlessly.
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
    if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0)
        text.resize(text.size() - 2);
    // An input of -0.04 rounds to negative zero, printed as "-0.0" and cut to "-0" above.
    if (text == "-0")
        text = "0";
    SetString({text});
}

void TextFormatView::SetFormat(const std::string& newFormat) {
    format = newFormat;
    if (_hasInputs)
        SetString(_lastInputs);
}

}  // namespace Packs
