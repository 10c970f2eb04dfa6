#pragma once
// In-place Fisher-Yates shuffle on the process-wide generator, so a seeded run replays.
#include <utility>
#include <vector>

#include "core/random.h"

namespace GameComponents {

struct ListUtilities {
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        int n = static_cast<int>(list.size());
        while (n > 1) {
            int k = core::Random::Range(0, n);
            --n;
            std::swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n)]);
        }
    }
};

}  // namespace GameComponents
