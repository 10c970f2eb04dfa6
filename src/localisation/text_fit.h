#pragma once
// Does every localised label fit its rectangle in every language? Each label is measured as the
// window would draw it, at each canvas scale, and reported when it runs wider or taller than its
// rectangle or holds a character the font cannot draw.
#include <functional>
#include <string>
#include <vector>

#include "engine/entity.h"
#include "engine/ui.h"
#include "localisation/language_info.h"
#include "localisation/text_localize_data.h"

namespace Packs {

struct MeasuredText {
    int width = 0;
    int height = 0;
    int widestWord = 0;  // a word wider than the wrap width is broken inside it
    bool missingGlyphs = false;
    bool measured = false;
};
// Size of `text` in pixels at `pixelSize`, lines broken beyond `wrapWidth` pixels.
using TextMeasure =
    std::function<MeasuredText(const std::string& text, int pixelSize, bool bold, int wrapWidth)>;

// `text` with every placeholder replaced by a wide sample number, as a player would see it.
std::string FillPlaceholdersForFit(const std::string& text);

// Checks every label below `roots` (shown or not) that shows a localised text, the current
// language's name, or a language button's native name; `labels` counts them. Lay the canvases
// out first.
std::vector<std::string> CheckTextFit(const std::vector<engine::Entity*>& roots,
                                      const std::vector<LanguageInfo*>& languages,
                                      const TextMeasure& measure, int* labels = nullptr,
                                      const std::vector<float>& scales = {1.0f, 0.5f});

// The same for texts that a view puts into `label` from code (the message of a toast).
std::vector<std::string> CheckTextsFitLabel(const engine::Text& label,
                                            const std::vector<TextLocalizeData*>& texts,
                                            const std::vector<LanguageInfo*>& languages,
                                            const TextMeasure& measure,
                                            const std::vector<float>& scales = {1.0f, 0.5f});

}  // namespace Packs
