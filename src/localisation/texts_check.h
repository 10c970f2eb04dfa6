#pragma once
// Content check of the text tables, run before shipping new texts or languages. Each problem is
// one line naming the file, the text and the language; a summary follows.
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Packs {

class TextCatalog;

// The placeholders of a text, "{0}" and "{1:N0}" alike, by number.
std::set<int> PlaceholdersOf(std::string_view text);

// Every problem of a loaded catalog: a text missing a shipped language, an entry without a
// language or with one that is not shipped, a language twice, a default language that is not
// among the entries, placeholders that differ from the default language's text, an empty text,
// and a translation that reads exactly as the English one without being marked as meant.
std::vector<std::string> CheckTexts(const TextCatalog& catalog);

// Loads `folder` and prints its problems; 0 when there are none, 1 otherwise.
int RunTextsCheck(const std::filesystem::path& folder, std::ostream& out);

}  // namespace Packs
