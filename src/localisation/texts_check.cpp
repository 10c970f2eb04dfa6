/*
 * Checks loaded text tables and turns every finding into one line of text. RunTextsCheck loads a
 * catalog with the log muted, passes it to CheckTexts and prints the lines with a summary.
 * CheckTexts starts from the problems the catalog already holds, then goes through each text
 * twice: once to examine the entries and pick a reference, once to compare them with it.
 * PlaceholdersOf supplies the sets compared in the second pass.
 */
#include "localisation/texts_check.h"

#include <cctype>
#include <map>

#include "core/log.h"
#include "localisation/text_catalog.h"

namespace Packs {

// Accepts '{', digits, then '}' or a ':' part that is closed later: "{1:N0}" gives 1, while
// "{name}" and an unclosed "{2" give nothing. The scan moves on by one character whatever it
// found, so "{{0}" still gives 0.
std::set<int> PlaceholdersOf(std::string_view text) {
    std::set<int> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{')
            continue;
        std::size_t j = i + 1;
        int number = 0;
        // The bound keeps number from overflowing. "{12345}" stops at 1234 with '5' next, which is
        // no '}', so it is not counted.
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])) &&
               number < 1000)
            number = number * 10 + (text[j++] - '0');
        if (j == i + 1 || j >= text.size())
            continue;
        if (text[j] == ':')
            j = text.find('}', j);
        // The search for '}' may have returned npos, so that is tested before text[j] is read.
        if (j != std::string_view::npos && j < text.size() && text[j] == '}')
            out.insert(number);
    }
    return out;
}

namespace {

std::string Names(const std::set<int>& placeholders) {
    std::string out;
    for (int n : placeholders)
        out += (out.empty() ? "{" : ", {") + std::to_string(n) + "}";
    return out.empty() ? "none" : out;
}

}  // namespace

std::vector<std::string> CheckTexts(const TextCatalog& catalog) {
    std::vector<std::string> problems = catalog.problems;
    for (const auto& [key, text] : catalog.texts) {
        auto found = catalog.sources.find(key);
        if (found == catalog.sources.end())
            continue;  // made up at run time for a missing key, not content
        const TextCatalog::Source& source = found->second;
        const std::string where = source.file + ": " + key;
        auto say = [&](const std::string& code, const std::string& what) {
            problems.push_back(where + (code.empty() ? "" : " [" + code + "]") + ": " + what);
        };
        // Leaving here also guards the data.front() fallback further down, which needs at least
        // one entry.
        if (text->data.empty()) {
            say("", "has no entries");
            continue;
        }
        if (!text->defaultLanguage)
            say("", source.defaultCode.empty()
                        ? "has no defaultLanguage"
                        : "defaultLanguage '" + source.defaultCode + "' is not a shipped language");

        std::map<std::string, std::size_t> seen;
        const std::string* english = nullptr;
        const std::string* reference = nullptr;
        for (std::size_t i = 0; i < text->data.size(); ++i) {
            // entryCodes runs parallel to data: both need the same length and order.
            const std::string& code = source.entryCodes[i];
            if (code.empty()) {
                say("", "entry " + std::to_string(i + 1) + " has no language");
                continue;
            }
            if (!text->data[i].language) {
                say(code,
                    "entry " + std::to_string(i + 1) + " is in a language that is not shipped");
                continue;
            }
            // emplace keeps the first index and refuses the second, so a third entry in the same
            // language is reported again. The duplicate still goes through the checks below.
            if (!seen.emplace(code, i).second)
                say(code, "the language has two entries");
            if (code == "en" && !english)
                english = &text->data[i].text;
            // Languages are compared by pointer, and the first match wins.
            if (text->data[i].language == text->defaultLanguage && !reference)
                reference = &text->data[i].text;
            if (text->data[i].text.empty())
                say(code, "the text is empty");
        }
        if (text->defaultLanguage && !reference)
            say(text->defaultLanguage->twoLetterIsoLanguageName,
                "the default language has no entry");

        // Only entries with a shipped language reached seen, so an unshipped one never hides a
        // missing language.
        if (!source.anyLanguage)
            for (const LanguageInfo* language : catalog.languages)
                if (!seen.count(language->twoLetterIsoLanguageName))
                    say(language->twoLetterIsoLanguageName, "missing");

        // Without a default entry the first one serves as reference, the same last resort that
        // GetText falls back to.
        if (!reference)
            reference = &text->data.front().text;
        const std::set<int> wanted = PlaceholdersOf(*reference);
        for (std::size_t i = 0; i < text->data.size(); ++i) {
            const auto& entry = text->data[i];
            const std::string& code = source.entryCodes[i];
            // Compares addresses, not contents: only the reference entry itself is skipped, and
            // another entry with equal text is still checked.
            if (!entry.language || &entry.text == reference)
                continue;
            const std::set<int> got = PlaceholdersOf(entry.text);
            if (got != wanted)
                say(code,
                    "placeholders " + Names(got) + " differ from the default's " + Names(wanted));
            if (english && &entry.text != english && entry.text == *english &&
                !source.anyLanguage && !source.sameAsEnglish.count(code))
                say(code,
                    "reads exactly as the English text; mark it \"sameAsEnglish\" if that is "
                    "meant");
        }
    }
    return problems;
}

int RunTextsCheck(const std::filesystem::path& folder, std::ostream& out) {
    engine::World world;
    // The check prints its findings itself; the log would say each of them twice.
    const bool logging = core::Log::Enabled();
    // The previous setting is put back right after loading, so a log that was already off stays
    // off.
    core::Log::SetEnabled(false);
    const TextCatalog* catalog = TextCatalog::Load(world, folder);
    core::Log::SetEnabled(logging);
    const std::vector<std::string> problems = CheckTexts(*catalog);
    for (const std::string& line : problems)
        out << line << "\n";
    out << "texts: " << catalog->texts.size() << " texts in " << catalog->languages.size()
        << " languages, " << problems.size() << (problems.size() == 1 ? " problem" : " problems")
        << "\n";
    return problems.empty() ? 0 : 1;
}

}  // namespace Packs
