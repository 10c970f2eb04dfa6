#pragma once
// Small text helpers of the leaderboard screens.
#include <string>
#include <string_view>

namespace Packs {

class Util {
  public:
    // A name of more than `characterCount` UTF-16 code units becomes its first
    // `characterCount` − 1 units followed by "...". A character that needs two units is
    // never split (the cut comes before it), and a limit below 1 counts as 1.
    static std::string TruncateName(std::string_view originName, int characterCount);
};

}  // namespace Packs
