/*
 * Looks up pictures by language code through FindLocalized, taking the selected language when the
 * caller names none.
 */
#include "localisation/image_localize_data.h"

#include "localisation/current_language.h"
#include "localisation/localized_lookup.h"

namespace Packs {

// Gives one element per entry in the same order, so nulls and repeats carry over.
std::vector<LanguageInfo*> ImageLocalizeData::AllLanguages() const {
    std::vector<LanguageInfo*> out;
    out.reserve(data.size());
    for (const ImageInLanguage& e : data)
        out.push_back(e.languageInfo);
    return out;
}

engine::Sprite* ImageLocalizeData::GetImage() const {
    return GetImage(CurrentLanguage::SelectedLanguage());
}

engine::Sprite* ImageLocalizeData::GetImage(std::string_view languageTwoLetterIso) const {
    const ImageInLanguage* found =
        FindLocalized(data, defaultLanguage, languageTwoLetterIso,
                      [](const ImageInLanguage& e) { return e.languageInfo; });
    // The result is also null when the chosen entry has no sprite; no further entry is tried.
    return found ? found->sprite : nullptr;
}

}  // namespace Packs
