#pragma once
// A text in every language it has been written in.
#include <string>
#include <string_view>
#include <vector>

#include "engine/world.h"
#include "localisation/language_info.h"

namespace Packs {

class TextLocalizeData : public engine::Asset {
  public:
    struct TextInLanguage {
        LanguageInfo* language = nullptr;
        std::string text;
    };

    std::vector<TextInLanguage> data;  // order matters: the first entry is the last resort
    LanguageInfo* defaultLanguage = nullptr;

    // The language of every entry, in entry order.
    std::vector<LanguageInfo*> AllLanguages() const;
    // In the selected language.
    std::string GetText() const;
    // The entry in `languageTwoLetterIso`, else the default language's, else the first; empty
    // when there are no entries.
    std::string GetText(std::string_view languageTwoLetterIso) const;
};

}  // namespace Packs
