#include "leaderboard/util.h"

#include <algorithm>

namespace Packs {

namespace {

// Bytes of the UTF-8 sequence that starts with `lead`; 1 for a byte that starts none.
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2)
        return 2;
    return 1;
}

}  // namespace

std::string Util::TruncateName(std::string_view originName, int characterCount) {
    const int limit = std::max(characterCount, 1);
    // Walk code points, counting the UTF-16 units each would take, and remember where the
    // first limit − 1 units end.
    int units = 0;
    std::size_t cut = 0;
    bool cutFound = false;
    for (std::size_t i = 0; i < originName.size();) {
        std::size_t n = std::min(SequenceLength(static_cast<unsigned char>(originName[i])),
                                 originName.size() - i);
        int width = n == 4 ? 2 : 1;
        if (!cutFound && units + width > limit - 1) {
            cut = i;
            cutFound = true;
        }
        units += width;
        i += n;
    }
    if (units <= limit)
        return std::string(originName);
    return std::string(originName.substr(0, cutFound ? cut : originName.size())) + "...";
}

}  // namespace Packs
