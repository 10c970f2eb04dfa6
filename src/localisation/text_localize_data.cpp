/*
 * Answers which languages a text has and how it reads in one of them, leaving the choice of entry
 * to FindLocalized.
 */
#include "localisation/text_localize_data.h"

#include "localisation/current_language.h"
#include "localisation/localized_lookup.h"

namespace Packs {

// Keeps entry order and repeats, and passes on null for an entry without a language, so callers
// must test each pointer.
std::vector<LanguageInfo*> TextLocalizeData::AllLanguages() const {
    std::vector<LanguageInfo*> out;
    out.reserve(data.size());
    for (const TextInLanguage& e : data)
        out.push_back(e.language);
    return out;
}

std::string TextLocalizeData::GetText() const {
    return GetText(CurrentLanguage::SelectedLanguage());
}

std::string TextLocalizeData::GetText(std::string_view languageTwoLetterIso) const {
    const TextInLanguage* found = FindLocalized(data, defaultLanguage, languageTwoLetterIso,
                                                [](const TextInLanguage& e) { return e.language; });
    return found ? found->text : std::string();
}

}  // namespace Packs
