#pragma once
// Display names are shown by every other player's game, so what is stored must be safe to
// show anywhere: no control characters or line breaks, no bidirectional controls that turn
// the text around it, no towers of combining marks, and one canonical form (NFC) so that two
// names which look the same are the same bytes.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace server::leaderboard {

// Longest run of combining marks kept after one base character, counted fully decomposed;
// real scripts need at most three or four (Vietnamese two, Devanagari and Thai three).
inline constexpr size_t kMaxCombiningRun = 4;

// The stored form of a name: control characters (general category Cc), line and paragraph
// separators and bidirectional controls removed; runs of combining marks cut to
// kMaxCombiningRun; normalised to NFC. Empty optional when the bytes are not UTF-8.
std::optional<std::string> CleanName(std::string_view utf8);

}  // namespace server::leaderboard
