#pragma once
// The game's languages and texts, read from JSON tables: `languages.json` lists the languages,
// every other `*.json` in the folder holds texts, each with its entries in order:
//
//   {"languages": [{"code": "en", "englishName": "English", "nativeName": "English"}, ...]}
//   {"texts": [{"key": "Next", "defaultLanguage": "en", "entries": [
//       {"language": "en", "text": "Next"}, {"language": "fr", "text": "Suivant"}, ...]}]}
//
// An entry may say "sameAsEnglish": true when its text is meant to read as the English one;
// a text may say "anyLanguage": true when it is one text for every language (a name).
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/world.h"
#include "localisation/language_info.h"
#include "localisation/text_localize_data.h"

namespace Packs {

class TextCatalog : public engine::Asset {
  public:
    // What a table says about a text beyond its entries, for the content check.
    struct Source {
        std::string file;                     // file name within the folder
        std::vector<std::string> entryCodes;  // as written, "" where an entry has none
        std::set<std::string> sameAsEnglish;  // codes whose likeness to English is meant
        std::string defaultCode;              // as written
        bool anyLanguage = false;
    };

    std::vector<LanguageInfo*> languages;  // in the order of languages.json
    std::map<std::string, TextLocalizeData*, std::less<>> texts;
    std::map<std::string, Source, std::less<>> sources;
    // Problems met while reading, one line each: "file: what".
    std::vector<std::string> problems;

    LanguageInfo* Language(std::string_view code) const;
    // Null when there is no such text.
    TextLocalizeData* Find(std::string_view key) const;
    // Never null: a missing text is logged and shows its key, so the gap is seen on screen.
    TextLocalizeData* Text(std::string_view key);

    // Reads `folder`; what cannot be read is logged, kept in `problems` and left out.
    static TextCatalog* Load(engine::World& world, const std::filesystem::path& folder);

    static constexpr std::string_view kLanguagesFile = "languages.json";

  private:
    void ReadLanguages(engine::World& world, const std::filesystem::path& file);
    void ReadTexts(engine::World& world, const std::filesystem::path& file);
    void Problem(std::string line);
};

}  // namespace Packs
