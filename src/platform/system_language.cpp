/*
 * Maps a two-letter language code, with a region for Chinese, to a SystemLanguage value, and such
 * a value to its name. The two directions use separate tables: kCodes is searched by code, while
 * kNames is indexed by the enum's numeric value. A new language therefore needs an entry in both,
 * and its name at the right position.
 */
#include "platform/system_language.h"

#include <array>
#include <utility>

namespace platform {
namespace {

// Several codes may lead to one language: iw is the older code for he, in the older one for id,
// and no, nb and nn all give Norwegian. Chinese is absent because its script depends on the
// region, which SystemLanguageFromCode settles first.
constexpr std::array<std::pair<std::string_view, SystemLanguage>, 46> kCodes{{
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},
    {"nl", SystemLanguage::Dutch},         {"en", SystemLanguage::English},
    {"et", SystemLanguage::Estonian},      {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},
    {"de", SystemLanguage::German},        {"el", SystemLanguage::Greek},
    {"he", SystemLanguage::Hebrew},        {"iw", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},
    {"id", SystemLanguage::Indonesian},    {"in", SystemLanguage::Indonesian},
    {"it", SystemLanguage::Italian},       {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},
    {"lt", SystemLanguage::Lithuanian},    {"no", SystemLanguage::Norwegian},
    {"nb", SystemLanguage::Norwegian},     {"nn", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},
    {"ro", SystemLanguage::Romanian},      {"ru", SystemLanguage::Russian},
    {"sh", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
    {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian},
    {"sk", SystemLanguage::Slovak},        {"sl", SystemLanguage::Slovenian},
    {"es", SystemLanguage::Spanish},       {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},
    {"uk", SystemLanguage::Ukrainian},     {"vi", SystemLanguage::Vietnamese},
}};

// The position is the enum value, so this order must follow the declaration of SystemLanguage:
// index 0 is "Afrikaans" and index 42 is "Unknown". Inserting a name in the middle shifts all
// those after it.
constexpr std::array<std::string_view, 43> kNames{
    "Afrikaans",
    "Arabic",
    "Basque",
    "Belarusian",
    "Bulgarian",
    "Catalan",
    "Chinese",
    "Czech",
    "Danish",
    "Dutch",
    "English",
    "Estonian",
    "Faroese",
    "Finnish",
    "French",
    "German",
    "Greek",
    "Hebrew",
    "Hungarian",
    "Icelandic",
    "Indonesian",
    "Italian",
    "Japanese",
    "Korean",
    "Latvian",
    "Lithuanian",
    "Norwegian",
    "Polish",
    "Portuguese",
    "Romanian",
    "Russian",
    "SerboCroatian",
    "Slovak",
    "Slovenian",
    "Spanish",
    "Swedish",
    "Thai",
    "Turkish",
    "Ukrainian",
    "Vietnamese",
    "ChineseSimplified",
    "ChineseTraditional",
    "Unknown",
};

}  // namespace

// Matching is exact and expects a lower-case language and an upper-case region: "en" gives
// English, "EN" gives Unknown. The region plays no part outside Chinese.
SystemLanguage SystemLanguageFromCode(std::string_view twoLetter, std::string_view region) {
    if (twoLetter == "zh") {
        // Taiwan, Hong Kong and Macao use traditional script; any other region, or an empty one,
        // gives simplified. Plain Chinese is never returned.
        const bool traditional = region == "TW" || region == "HK" || region == "MO";
        return traditional ? SystemLanguage::ChineseTraditional : SystemLanguage::ChineseSimplified;
    }
    for (const auto& [code, language] : kCodes) {
        if (code == twoLetter) {
            return language;
        }
    }
    return SystemLanguage::Unknown;
}

std::string_view SystemLanguageName(SystemLanguage language) {
    // A negative value cast to the unsigned size_t becomes huge, so the single upper bound check
    // below catches it as well. The views returned point at string literals and stay valid for the
    // whole run.
    const auto index = static_cast<std::size_t>(language);
    return index < kNames.size() ? kNames[index] : std::string_view("Unknown");
}

}  // namespace platform
