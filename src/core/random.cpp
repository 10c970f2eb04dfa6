/*
 * Holds two separate generators that start from the system's entropy and become repeatable once
 * Seed is called; Range and Value draw from the game one.
 */
#include "core/random.h"

namespace core {

std::mt19937& Random::Generator(Stream stream) {
    static std::mt19937 game{std::random_device{}()};
    static std::mt19937 effects{std::random_device{}()};
    return stream == Stream::Game ? game : effects;
}

void Random::Seed(unsigned seed) {
    Generator(Stream::Game).seed(seed);
    Generator(Stream::Effects).seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty or reversed range returns without drawing, so the stream does not advance.
    if (maxExclusive <= minInclusive)
        return minInclusive;
    // The distribution includes both ends, hence the minus one: Range(0, 3) gives 0, 1 or 2.
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Generator());
}

float Random::Value() {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(Generator());
}

}  // namespace core
