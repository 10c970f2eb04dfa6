/*
 * Reads a folder of JSON tables into language and text assets, then answers lookups by code and by
 * key. Faults met while reading go through Problem, which logs the line and keeps it, and reading
 * carries on with the next item or table. A loaded key enters both `texts` and `sources`, whereas
 * a placeholder made by Text enters `texts` alone.
 */
#include "localisation/text_catalog.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/json_read.h"
#include "core/log.h"

namespace Packs {

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// The parsed file, or a discarded value with `error` set.
Json ReadJson(const fs::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return Json(Json::value_t::discarded);
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // The last argument turns exceptions off, so malformed input comes back as a discarded value
    // that the callers test for.
    Json json = Json::parse(buffer.str(), nullptr, false);
    if (json.is_discarded())
        error = "is not valid JSON";
    return json;
}

std::string Str(const Json& object, const char* name) {
    return core::json_read::Text(object, name);
}

bool TrueMember(const Json& object, const char* name) {
    bool value = false;
    core::json_read::Read(object, name, value);
    return value;
}

}  // namespace

// Codes are compared exactly. An empty code finds nothing among the loaded languages, because
// ReadLanguages skips items without one.
LanguageInfo* TextCatalog::Language(std::string_view code) const {
    for (LanguageInfo* l : languages)
        if (l->twoLetterIsoLanguageName == code)
            return l;
    return nullptr;
}

TextLocalizeData* TextCatalog::Find(std::string_view key) const {
    auto it = texts.find(key);
    return it == texts.end() ? nullptr : it->second;
}

TextLocalizeData* TextCatalog::Text(std::string_view key) {
    if (TextLocalizeData* found = Find(key))
        return found;
    core::Log::Error("Missing text: {0}", key);
    auto* missing = world().CreateAsset<TextLocalizeData>(std::string(key));
    // The only entry has no language, so it matches no code and GetText falls back to it as the
    // first entry: a missing "Next" reads "Next" in every language.
    missing->data.push_back({nullptr, std::string(key)});
    // Once stored, the placeholder is found by later calls, so a missing key is logged once; from
    // then on Find returns it too.
    texts.emplace(std::string(key), missing);
    return missing;
}

void TextCatalog::Problem(std::string line) {
    // The line is passed as an argument, not as the format, because it can contain braces from a
    // key or code.
    core::Log::Error("{0}", line);
    problems.push_back(std::move(line));
}

TextCatalog* TextCatalog::Load(engine::World& world, const fs::path& folder) {
    auto* catalog = world.CreateAsset<TextCatalog>("TextCatalog");
    // Must come before the text tables: ReadTexts turns codes into LanguageInfo pointers as it
    // goes, and with no languages loaded each of them would be null.
    catalog->ReadLanguages(world, folder / kLanguagesFile);
    std::vector<fs::path> tables;
    std::error_code ec;
    // With `ec`, a folder that cannot be opened gives an empty loop instead of an exception;
    // reading languages.json from it has then already been reported as a problem.
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json" &&
            entry.path().filename() != kLanguagesFile)
            tables.push_back(entry.path());
    // Name order, so a key defined twice resolves the same way on every machine.
    std::sort(tables.begin(), tables.end());
    for (const fs::path& table : tables)
        catalog->ReadTexts(world, table);
    return catalog;
}

void TextCatalog::ReadLanguages(engine::World& world, const fs::path& file) {
    const std::string name = file.filename().string();
    std::string error;
    const Json json = ReadJson(file, error);
    if (json.is_discarded()) {
        Problem(name + ": " + error);
        return;
    }
    // Calling find before the type test is fine, since on a value that is not an object it returns
    // end().
    auto list = json.find("languages");
    if (!json.is_object() || list == json.end() || !list->is_array()) {
        Problem(name + ": no \"languages\" list");
        return;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& item = (*list)[i];
        const std::string where = name + ": language " + std::to_string(i + 1);
        const std::string code = Str(item, "code");
        if (code.empty()) {
            Problem(where + " has no code");
            continue;
        }
        // The first language with a code wins and later ones are dropped, so a code stands for a
        // single asset. Lookups rely on this, as the default language is compared by pointer.
        if (Language(code)) {
            Problem(where + " repeats the code '" + code + "'");
            continue;
        }
        auto* info = world.CreateAsset<LanguageInfo>(code);
        info->twoLetterIsoLanguageName = code;
        info->englishName = Str(item, "englishName");
        info->nativeName = Str(item, "nativeName");
        // Reported but still added, unlike the cases above: the code alone is enough for texts to
        // refer to the language.
        if (info->englishName.empty() || info->nativeName.empty())
            Problem(where + " ('" + code + "') needs an englishName and a nativeName");
        languages.push_back(info);
    }
}

void TextCatalog::ReadTexts(engine::World& world, const fs::path& file) {
    const std::string name = file.filename().string();
    std::string error;
    const Json json = ReadJson(file, error);
    if (json.is_discarded()) {
        Problem(name + ": " + error);
        return;
    }
    auto list = json.find("texts");
    if (!json.is_object() || list == json.end() || !list->is_array()) {
        Problem(name + ": no \"texts\" list");
        return;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& item = (*list)[i];
        const std::string key = Str(item, "key");
        if (key.empty()) {
            Problem(name + ": text " + std::to_string(i + 1) + " has no key");
            continue;
        }
        // The first definition wins. With a key in both a.json and b.json, the one in a.json stays
        // and the report names both files; a repeat within one table is caught the same way.
        if (auto other = sources.find(key); other != sources.end()) {
            Problem(name + ": " + key + " is already defined in " + other->second.file);
            continue;
        }
        Source source;
        source.file = name;
        source.anyLanguage = TrueMember(item, "anyLanguage");
        source.defaultCode = Str(item, "defaultLanguage");
        auto* text = world.CreateAsset<TextLocalizeData>(key);
        // Null for an absent or unknown code; GetText then goes from an exact match straight to
        // the first entry.
        text->defaultLanguage = Language(source.defaultCode);
        auto entries = item.find("entries");
        if (entries != item.end() && entries->is_array()) {
            for (const Json& entry : *entries) {
                const std::string code = Str(entry, "language");
                // Kept as written because the entry itself holds only a pointer, which is null for
                // an unknown code. Both lists grow together, so entryCodes[i] belongs to data[i].
                source.entryCodes.push_back(code);
                if (TrueMember(entry, "sameAsEnglish"))
                    source.sameAsEnglish.insert(code);
                text->data.push_back({Language(code), Str(entry, "text")});
            }
        }
        texts.emplace(key, text);
        sources.emplace(key, std::move(source));
    }
}

}  // namespace Packs
