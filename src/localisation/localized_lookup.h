#pragma once
// The choice of entry shared by localised texts and images.
#include <string_view>
#include <vector>

#include "localisation/language_info.h"

namespace Packs {

// The first entry in `code` (compared exactly), else the first in `defaultLanguage` (the same
// asset), else the first entry; null when there are none. Entries without a language are a
// configuration error: they never match a code or the default, but can still be the first.
template <class Entry, class LanguageOf>
const Entry* FindLocalized(const std::vector<Entry>& data, const LanguageInfo* defaultLanguage,
                           std::string_view code, LanguageOf languageOf) {
    for (const Entry& e : data)
        if (const LanguageInfo* l = languageOf(e); l && l->twoLetterIsoLanguageName == code)
            return &e;
    if (defaultLanguage)
        for (const Entry& e : data)
            if (languageOf(e) == defaultLanguage)
                return &e;
    return data.empty() ? nullptr : &data.front();
}

}  // namespace Packs
