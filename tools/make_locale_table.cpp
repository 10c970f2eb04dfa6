// Asks ICU, once at build time, how every locale it knows writes a grouped whole number and
// what every language is called in itself, and writes that as a C++ source of tables
// (src/platform/locale_table.h), so that the game formats scores without loading ICU.
// usage: tt_make_locale_table OUTPUT.cpp
#include <unicode/uclean.h>
#include <unicode/uldnames.h>
#include <unicode/uloc.h>
#include <unicode/unumberformatter.h>
#include <unicode/ustring.h>
#include <unicode/uversion.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/number_style.h"

namespace {

// The formatter the game's number format used when it called ICU itself: four-digit numbers
// are grouped too, whatever a locale's minimum grouping says.
constexpr UChar kSkeleton[] = u"group-on-aligned precision-integer";

std::string Utf8(const UChar* text, int32_t length) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t needed = 0;
    u_strToUTF8(nullptr, 0, &needed, text, length, &status);
    std::string out(static_cast<std::size_t>(needed), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), needed, &needed, text, length, &status);
    return U_FAILURE(status) ? std::string() : out;
}

// One UTF-8 string per code point, so that a digit outside the BMP stays whole.
std::vector<std::string> CodePoints(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t size = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        out.push_back(text.substr(i, size));
        i += size;
    }
    return out;
}

class Formatter {
  public:
    explicit Formatter(const std::string& locale) {
        UErrorCode status = U_ZERO_ERROR;
        formatter_ = unumf_openForSkeletonAndLocale(kSkeleton, -1, locale.c_str(), &status);
        result_ = unumf_openResult(&status);
        ok_ = U_SUCCESS(status);
    }
    ~Formatter() {
        if (result_)
            unumf_closeResult(result_);
        if (formatter_)
            unumf_close(formatter_);
    }
    Formatter(const Formatter&) = delete;
    Formatter& operator=(const Formatter&) = delete;

    std::optional<std::string> Format(std::int64_t value) {
        if (!ok_)
            return std::nullopt;
        UErrorCode status = U_ZERO_ERROR;
        unumf_formatInt(formatter_, value, result_, &status);
        UChar text[128];
        const int32_t length = unumf_resultToString(result_, text, 128, &status);
        if (U_FAILURE(status))
            return std::nullopt;
        return Utf8(text, length);
    }

  private:
    UNumberFormatter* formatter_ = nullptr;
    UFormattedNumber* result_ = nullptr;
    bool ok_ = false;
};

// A NumberStyle that owns its text.
struct Style {
    std::array<std::string, 10> digits;
    std::string group, positivePrefix, positiveSuffix, negativePrefix, negativeSuffix;
    int primary = 0, secondary = 0;

    auto Key() const {
        return std::tie(digits, group, positivePrefix, positiveSuffix, negativePrefix,
                        negativeSuffix, primary, secondary);
    }
    bool operator<(const Style& other) const { return Key() < other.Key(); }
    bool operator==(const Style& other) const { return Key() == other.Key(); }

    platform::NumberStyle View() const {
        platform::NumberStyle view;
        for (int d = 0; d < 10; ++d)
            view.digits[static_cast<std::size_t>(d)] = digits[static_cast<std::size_t>(d)];
        view.group = group;
        view.positivePrefix = positivePrefix;
        view.positiveSuffix = positiveSuffix;
        view.negativePrefix = negativePrefix;
        view.negativeSuffix = negativeSuffix;
        view.primary = primary;
        view.secondary = secondary;
        return view;
    }
};

bool StartsWith(const std::string& text, std::size_t at, const std::string& part) {
    return text.compare(at, part.size(), part) == 0;
}

// The style ICU's answers for a few probes show; nothing when they have another shape.
std::optional<Style> ProbeStyle(Formatter& formatter) {
    Style style;
    // The ten digits, each alone, and what stands around a positive number.
    std::vector<std::string> alone[10];
    for (int d = 0; d < 10; ++d) {
        const auto text = formatter.Format(d);
        if (!text)
            return std::nullopt;
        alone[d] = CodePoints(*text);
    }
    std::size_t prefix = 0, suffix = 0;
    const auto same_at = [&](auto position) {
        for (int d = 1; d < 10; ++d)
            if (position(alone[d]) != position(alone[0]))
                return false;
        return true;
    };
    std::size_t shortest = alone[0].size();
    for (const auto& a : alone)
        shortest = std::min(shortest, a.size());
    while (prefix + 1 < shortest && same_at([&](const auto& a) { return a[prefix]; }))
        ++prefix;
    while (prefix + suffix + 1 < shortest &&
           same_at([&](const auto& a) { return a[a.size() - 1 - suffix]; }))
        ++suffix;
    for (int d = 0; d < 10; ++d) {
        const auto& a = alone[d];
        if (a.size() != prefix + suffix + 1)
            return std::nullopt;  // a digit of more than one code point
        style.digits[static_cast<std::size_t>(d)] = a[prefix];
    }
    for (std::size_t i = 0; i < prefix; ++i)
        style.positivePrefix += alone[0][i];
    for (std::size_t i = alone[0].size() - suffix; i < alone[0].size(); ++i)
        style.positiveSuffix += alone[0][i];

    // The minus sign, wherever it stands.
    const auto minus_one = formatter.Format(-1);
    if (!minus_one)
        return std::nullopt;
    const std::size_t one = minus_one->find(style.digits[1]);
    if (one == std::string::npos)
        return std::nullopt;
    style.negativePrefix = minus_one->substr(0, one);
    style.negativeSuffix = minus_one->substr(one + style.digits[1].size());

    // The groups of the longest number there is, written with ones.
    const auto ones = formatter.Format(1111111111111111111);
    if (!ones || !StartsWith(*ones, 0, style.positivePrefix))
        return std::nullopt;
    std::vector<int> groups{0};
    std::string separator;
    for (std::size_t at = style.positivePrefix.size();
         at < ones->size() - style.positiveSuffix.size();) {
        if (StartsWith(*ones, at, style.digits[1])) {
            if (!separator.empty()) {
                if (!style.group.empty() && style.group != separator)
                    return std::nullopt;
                style.group = separator;
                separator.clear();
                groups.push_back(0);
            }
            ++groups.back();
            at += style.digits[1].size();
        } else {
            separator += (*ones)[at++];
        }
    }
    if (!separator.empty())
        return std::nullopt;
    if (groups.size() > 1) {
        style.primary = groups.back();
        style.secondary = groups.size() > 2 ? groups[groups.size() - 2] : style.primary;
    }
    return style;
}

// Whether the style writes what ICU writes for the values where a shape shows: every power of
// ten either side of it, both signs, and the ends of the range.
bool WritesAsIcu(const Style& style, Formatter& formatter) {
    std::vector<std::int64_t> values{0, std::numeric_limits<std::int64_t>::max(),
                                     std::numeric_limits<std::int64_t>::min()};
    for (std::int64_t power = 1;; power *= 10) {
        for (std::int64_t value : {power - 1, power, power + 1, power * 7 / 2})
            values.insert(values.end(), {value, -value});
        if (power > std::numeric_limits<std::int64_t>::max() / 10)
            break;  // 10^18, the last power of ten there is
    }
    const platform::NumberStyle view = style.View();
    for (std::int64_t value : values)
        if (formatter.Format(value) != platform::FormatWithStyle(value, view))
            return false;
    return true;
}

std::string LanguageNameInItself(const std::string& code) {
    UDisplayContext contexts[] = {UDISPCTX_CAPITALIZATION_FOR_BEGINNING_OF_SENTENCE,
                                  UDISPCTX_NO_SUBSTITUTE};
    UErrorCode status = U_ZERO_ERROR;
    ULocaleDisplayNames* names = uldn_openForContext(code.c_str(), contexts, 2, &status);
    if (!names || U_FAILURE(status)) {
        if (names)
            uldn_close(names);
        return {};
    }
    UChar name[128];
    const int32_t length = uldn_languageDisplayName(names, code.c_str(), name, 128, &status);
    uldn_close(names);
    return U_FAILURE(status) || length <= 0 ? std::string() : Utf8(name, length);
}

std::string Language(const std::string& id) {
    char language[ULOC_LANG_CAPACITY];
    UErrorCode status = U_ZERO_ERROR;
    uloc_getLanguage(id.c_str(), language, ULOC_LANG_CAPACITY, &status);
    return U_SUCCESS(status) ? language : std::string();
}

// The id one part shorter, as the game's lookup drops parts: "de_CH" -> "de" -> "root".
std::string Parent(const std::string& id) {
    const std::size_t cut = id.rfind('_');
    return cut == std::string::npos ? "root" : id.substr(0, cut);
}

// A C++ string literal; bytes outside ASCII as three-digit octal escapes, which, unlike hex
// ones, cannot swallow the character after them.
std::string Literal(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\') {
            out += c;
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\%03o", byte);
            out += escape;
        }
    }
    return out + "\"";
}

constexpr int kOtherShape = -1;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: tt_make_locale_table OUTPUT.cpp\n";
        return 2;
    }
    // A locale ICU has no data for falls back to ICU's default; fixing that default to the
    // root keeps the table from depending on the building machine's LANG.
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault("root", &status);

    // Every locale ICU lists, old aliases ("iw", "zh_TW") too, and every language of them
    // with every region, since a device's LANG pairs them freely and ICU may answer a pair
    // with another script's data ("pa_PK" writes Arabic digits, "pa" does not).
    std::set<std::string> ids{"root"};
    std::set<std::string> languages;
    UEnumeration* available = uloc_openAvailableByType(ULOC_AVAILABLE_WITH_LEGACY_ALIASES, &status);
    while (const char* id = uenum_next(available, nullptr, &status)) {
        ids.insert(id);
        languages.insert(Language(id));
    }
    uenum_close(available);
    languages.erase("");
    for (const std::string& language : languages)
        for (const char* const* region = uloc_getISOCountries(); *region; ++region)
            ids.insert(language + "_" + *region);
    // Names may be known for languages without locale data of their own.
    for (const char* const* code = uloc_getISOLanguages(); *code; ++code)
        languages.insert(*code);
    if (U_FAILURE(status)) {
        std::cerr << "tt_make_locale_table: ICU lists no locales: " << u_errorName(status) << "\n";
        return 1;
    }

    // Shorter ids first, so that each id's parent is settled before it.
    std::map<int, std::vector<std::string>> by_parts;
    for (const std::string& id : ids)
        by_parts[id == "root" ? 0 : 1 + static_cast<int>(std::count(id.begin(), id.end(), '_'))]
            .push_back(id);
    std::map<std::string, int> listed;  // id -> style index or kOtherShape
    std::map<Style, int> style_index;
    std::vector<Style> styles;
    int other_shapes = 0;
    const auto resolved = [&](std::string id) {
        for (;; id = Parent(id)) {
            const auto found = listed.find(id);
            if (found != listed.end())
                return found->second;
        }
    };
    for (const auto& [parts, group] : by_parts) {
        for (const std::string& id : group) {
            Formatter formatter(id);
            std::optional<Style> style = ProbeStyle(formatter);
            const auto known = style ? style_index.find(*style) : style_index.end();
            // An id that writes as the one a part shorter is left to the lookup to find.
            if (id != "root") {
                const int inherited = resolved(Parent(id));
                if (style ? known != style_index.end() && known->second == inherited
                          : inherited == kOtherShape)
                    continue;
            }
            if (style && !WritesAsIcu(*style, formatter))
                style.reset();
            int index = kOtherShape;
            if (!style) {
                ++other_shapes;
                std::cerr << "tt_make_locale_table: " << id
                          << " writes numbers in a shape the table cannot hold; the game writes "
                             "plain digits there\n";
            } else if (known != style_index.end()) {
                index = known->second;
            } else {
                index = static_cast<int>(styles.size());
                style_index.emplace(*style, index);
                styles.push_back(*style);
            }
            listed[id] = index;
        }
    }

    std::map<std::string, std::string> names;
    for (const std::string& language : languages) {
        std::string name = LanguageNameInItself(language);
        if (!name.empty())
            names.emplace(language, name);
    }
    u_cleanup();

    std::ofstream out(argv[1], std::ios::binary);
    out << "// Written by tt_make_locale_table from ICU " << U_ICU_VERSION
        << " at build time; not edited by hand.\n"
        << "#include \"platform/locale_table.h\"\n\n"
        << "namespace platform::locale_table {\n\nnamespace {\n\n"
        << "constexpr NumberStyle kStyles[] = {\n";
    for (const Style& style : styles) {
        out << "    {{{";
        for (int d = 0; d < 10; ++d)
            out << (d ? ", " : "") << Literal(style.digits[static_cast<std::size_t>(d)]);
        out << "}}, " << Literal(style.group) << ", " << Literal(style.positivePrefix) << ", "
            << Literal(style.positiveSuffix) << ", " << Literal(style.negativePrefix) << ", "
            << Literal(style.negativeSuffix) << ", " << style.primary << ", " << style.secondary
            << "},\n";
    }
    out << "};\n\nconstexpr LocaleNumbers kLocales[] = {\n";
    for (const auto& [id, index] : listed)
        out << "    {" << Literal(id) << ", "
            << (index == kOtherShape ? std::string("kOtherShape") : std::to_string(index))
            << "},\n";
    out << "};\n\nconstexpr LanguageName kNames[] = {\n";
    for (const auto& [code, name] : names)
        out << "    {" << Literal(code) << ", " << Literal(name) << "},\n";
    out << "};\n\n}  // namespace\n\n"
        << "std::span<const LocaleNumbers> Locales() { return kLocales; }\n"
        << "std::span<const NumberStyle> NumberStyles() { return kStyles; }\n"
        << "std::span<const LanguageName> LanguageNames() { return kNames; }\n\n"
        << "}  // namespace platform::locale_table\n";
    out.close();
    if (!out) {
        std::cerr << "tt_make_locale_table: cannot write " << argv[1] << "\n";
        return 1;
    }
    std::cerr << "tt_make_locale_table: " << ids.size() << " locales, " << listed.size()
              << " listed in " << styles.size() << " styles (" << other_shapes
              << " of another shape), " << names.size() << " language names\n";
    return 0;
}
