#pragma once
// The current language as a shared asset, for wiring that can only reach assets.
#include <string>

#include "engine/world.h"
#include "localisation/language_info.h"

namespace Packs {

class CurrentLanguageObject : public engine::Asset {
  public:
    // Nothing happens for a null language.
    void SetLanguage(const LanguageInfo* language);
    std::string GetSelectedLanguage() const;
};

}  // namespace Packs
