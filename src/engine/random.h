#pragma once
// The one process-wide random generator, seedable so a run can be replayed.
#include <random>

namespace engine {

class Random {
  public:
    static std::mt19937& Generator();
    static void Seed(unsigned seed);
    // Uniform integer in [minInclusive, maxExclusive).
    static int Range(int minInclusive, int maxExclusive);
    // Uniform float in [0, 1].
    static float Value();
};

}  // namespace engine
