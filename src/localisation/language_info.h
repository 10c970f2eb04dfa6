#pragma once
// One language the game can show, as configuration.
#include <string>

#include "engine/world.h"

namespace Packs {

class LanguageInfo : public engine::Asset {
  public:
    std::string englishName;               // "German"
    std::string twoLetterIsoLanguageName;  // ISO 639-1, "de"
    std::string nativeName;                // "Deutsch"

    // The language code of the device's current locale; "en" for the C and POSIX locales.
    static std::string CurrentTwoLetterIsoLanguageName();
};

}  // namespace Packs
