#pragma once
// The locale data the game reads, written at build time by tools/make_locale_table from ICU,
// so that the game itself never loads ICU. Each list is sorted by its first field.
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/number_style.h"

namespace platform::locale_table {

// A locale whose numbers ICU writes in a shape a NumberStyle cannot describe.
inline constexpr std::uint16_t kOtherShape = 0xffff;

struct LocaleNumbers {
    std::string_view id;  // "de_CH", "sr_Latn"; "root" answers for every unknown language
    std::uint16_t style;  // index into NumberStyles(), or kOtherShape
};

struct LanguageName {
    std::string_view code;  // "fr"
    std::string_view name;  // "Français"
};

// Only the locales whose style differs from that of the locale one part shorter ("de_CH"
// from "de", "de" from "root") are listed; a lookup drops parts from the end until it finds one.
std::span<const LocaleNumbers> Locales();
std::span<const NumberStyle> NumberStyles();
// Every language ICU names in itself.
std::span<const LanguageName> LanguageNames();

}  // namespace platform::locale_table
