#pragma once
// A picture per language, for pictures that carry words.
#include <string_view>
#include <vector>

#include "engine/render.h"
#include "engine/world.h"
#include "localisation/language_info.h"

namespace Packs {

class ImageLocalizeData : public engine::Asset {
  public:
    struct ImageInLanguage {
        LanguageInfo* languageInfo = nullptr;
        engine::Sprite* sprite = nullptr;
    };

    std::vector<ImageInLanguage> data;  // order matters: the first entry is the last resort
    LanguageInfo* defaultLanguage = nullptr;

    std::vector<LanguageInfo*> AllLanguages() const;
    engine::Sprite* GetImage() const;
    // The same choice as TextLocalizeData::GetText; null when there are no entries.
    engine::Sprite* GetImage(std::string_view languageTwoLetterIso) const;
};

}  // namespace Packs
