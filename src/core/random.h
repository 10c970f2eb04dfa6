#pragma once
// The game's random streams, owned here and seeded once by whoever starts a run (the window
// from --seed, the simulator per level), so a run can be replayed. The streams stay apart:
// effects such as particles draw as often as frames allow, and must never shift the draws
// that decide a deal.
#include <random>

namespace core {

class Random {
  public:
    enum class Stream { Game, Effects };

    static std::mt19937& Generator(Stream stream = Stream::Game);
    // Seeds every stream from the same seed.
    static void Seed(unsigned seed);
    // Uniform integer in [minInclusive, maxExclusive) from the game stream.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform float in [0, 1] from the game stream.
    static float Value();
};

}  // namespace core
