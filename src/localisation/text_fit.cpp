/*
 * Finds strings that do not fit the label meant to show them. CheckTextFit walks the entity trees
 * and lets CandidatesOf work out, from a label's components, what it would read in each language;
 * CheckTextsFitLabel gets its texts from the caller instead. Both hand the strings to CheckLabel,
 * which measures them at each scale and appends one line per problem. Strings and languages are
 * matched by index, so the two lists must keep the same order and length.
 */
#include "localisation/text_fit.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/ui.h"
#include "localisation/button_select_language.h"
#include "localisation/current_language_helper.h"
#include "localisation/text_localize.h"
#include "localisation/texts_check.h"
#include "platform/locale_data.h"

namespace Packs {

namespace {

// Walks up to the root, putting each ancestor's name in front: a "Text" in "Button" in "Menu"
// gives "Menu/Button/Text".
std::string PathOf(const engine::Entity* e) {
    std::string path = e->name;
    for (const engine::Entity* p = e->parent(); p; p = p->parent())
        path = p->name + "/" + path;
    return path;
}

// What the label can show, per language, and what to call it in a report.
struct Candidates {
    std::string what;
    std::vector<std::string> texts;  // one per language
};

// Decides by component, and the first match wins; a TextLocalize without data falls through to the
// later cases. Texts are appended, so `out` must come in empty. On false it is left untouched.
bool CandidatesOf(const engine::Text& label, const std::vector<LanguageInfo*>& languages,
                  Candidates& out) {
    const engine::Entity* e = label.entity();
    if (auto* localize = e->GetComponent<TextLocalize>(); localize && localize->data) {
        out.what = localize->data->name;
        for (const LanguageInfo* l : languages)
            out.texts.push_back(
                FillPlaceholdersForFit(localize->data->GetText(l->twoLetterIsoLanguageName)));
        return true;
    }
    if (e->GetComponent<CurrentLanguageHelper>()) {
        out.what = "language name";
        for (const LanguageInfo* l : languages)
            out.texts.push_back(platform::LanguageNameInItself(l->twoLetterIsoLanguageName));
        return true;
    }
    if (e->GetComponentInParent<ButtonSelectLanguage>()) {
        out.what = "native name";
        for (const LanguageInfo* l : languages)
            out.texts.push_back(l->nativeName);
        return true;
    }
    // The source of this label's text is unknown here, so the caller passes over it.
    return false;
}

}  // namespace

// Turns "{0} of {1:N0}" into "888 of 888". A brace that is never closed, or a group in which
// PlaceholdersOf finds no number, is copied as it stands, since it would be drawn that way.
std::string FillPlaceholdersForFit(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            const std::size_t close = text.find('}', i);
            if (close != std::string::npos &&
                !PlaceholdersOf(std::string_view(text).substr(i, close - i + 1)).empty()) {
                out += "888";
                // The loop's own step then moves past the closing brace.
                i = close;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

namespace {

// Reports at most one problem per language: each `break` leaves only the loop over scales, and the
// next language is still checked. The label must have a RectTransform, which is used here without
// a test; both callers make sure of it.
void CheckLabel(const engine::Text& label, const Candidates& c,
                const std::vector<LanguageInfo*>& languages, const TextMeasure& measure,
                const std::vector<float>& scales, std::vector<std::string>& problems) {
    const engine::Vec2 place = label.entity()->GetComponent<engine::RectTransform>()->size();
    for (std::size_t i = 0; i < languages.size(); ++i) {
        const std::string& text = c.texts[i];
        const std::string where = fmt::format("{0} ({1}) [{2}] \"{3}\"", PathOf(label.entity()),
                                              c.what, languages[i]->twoLetterIsoLanguageName, text);
        for (float scale : scales) {
            // The font size is rounded to whole pixels but the place is not, so a text can fit at
            // one scale and not at another: size 25 at scale 0.5 is 12.5, measured at 13, in a
            // place exactly half as large.
            const int px =
                static_cast<int>(std::lround(static_cast<float>(label.fontSize()) * scale));
            // The wrap width is rounded down so that lines are not broken beyond the place: 101
            // units at scale 0.5 are 50.5 pixels, wrapped at 50.
            const float w = place.x * scale, h = place.y * scale;
            // A label that does not wrap is drawn on one line, however long.
            const int wrapWidth = label.wrap() ? static_cast<int>(std::floor(w)) : 0;
            const MeasuredText m = measure(text, px, label.bold(), wrapWidth);
            // Must come before the size tests: an unmeasured result may still hold its default
            // sizes of 0, which would pass as a fit.
            if (!m.measured) {
                problems.push_back(where + ": cannot be measured (no font)");
                break;
            }
            if (m.missingGlyphs) {
                problems.push_back(where + ": the font cannot draw every character");
                break;
            }
            // Tested apart from the total width, because wrapping hides it: a word of 120 pixels
            // in a place of 100 is broken inside, and the lines that result may all fit.
            if (static_cast<float>(m.widestWord) > w) {
                // The place is printed rounded but compared exactly, so a word of 100 in a place
                // of 99.6 is reported as wider than 100.
                problems.push_back(fmt::format(
                    "{0}: a word takes {1} at scale {2}, wider than its place ({3:.0f})", where,
                    m.widestWord, scale, w));
                break;
            }
            // An exact match fits. For a wrapping label the height is what shows that it needs too
            // many lines.
            if (static_cast<float>(m.width) > w || static_cast<float>(m.height) > h) {
                problems.push_back(
                    fmt::format("{0}: takes {1} x {2} at scale {3}, its place is {4:.0f} x {5:.0f}",
                                where, m.width, m.height, scale, w, h));
                break;
            }
        }
    }
}

}  // namespace

// If one root lies below another, the labels they share are counted and reported twice.
std::vector<std::string> CheckTextFit(const std::vector<engine::Entity*>& roots,
                                      const std::vector<LanguageInfo*>& languages,
                                      const TextMeasure& measure, int* labels,
                                      const std::vector<float>& scales) {
    std::vector<std::string> problems;
    if (labels)
        *labels = 0;
    for (engine::Entity* root : roots) {
        for (engine::Text* label : root->GetComponentsInChildren<engine::Text>(true)) {
            // A fresh one for each label, as CandidatesOf only appends.
            Candidates c;
            if (!label->entity()->GetComponent<engine::RectTransform>() ||
                !CandidatesOf(*label, languages, c))
                continue;
            // Counted after both tests, so the number tells how many labels were really measured,
            // not how many were found.
            if (labels)
                ++*labels;
            CheckLabel(*label, c, languages, measure, scales, problems);
        }
    }
    return problems;
}

// Each text is tried alone in the same place, whatever the label's own components say. Null
// entries are skipped, and a label without a RectTransform gives an empty list.
std::vector<std::string> CheckTextsFitLabel(const engine::Text& label,
                                            const std::vector<TextLocalizeData*>& texts,
                                            const std::vector<LanguageInfo*>& languages,
                                            const TextMeasure& measure,
                                            const std::vector<float>& scales) {
    std::vector<std::string> problems;
    if (!label.entity()->GetComponent<engine::RectTransform>())
        return problems;
    for (const TextLocalizeData* text : texts) {
        if (!text)
            continue;
        Candidates c;
        // Problems carry the name of the text, since the label's path is the same for all of them.
        c.what = text->name;
        for (const LanguageInfo* l : languages)
            c.texts.push_back(FillPlaceholdersForFit(text->GetText(l->twoLetterIsoLanguageName)));
        CheckLabel(label, c, languages, measure, scales, problems);
    }
    return problems;
}

}  // namespace Packs
