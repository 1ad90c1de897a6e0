// The random source behind food placement: a linear congruential generator in fixed-width
// unsigned arithmetic, so a seed gives the same sequence on every platform and compiler.
#include "game/food.h"

static std::uint32_t randomState = 1;  // as if seeded with 1 until the first intro seeds it

void SeedRandom(std::uint32_t seconds) {
    randomState = seconds;
}

int NextRandom() {
    randomState = randomState * 1103515245u + 12345u;
    return static_cast<int>((randomState >> 16) & 0x7FFFu);
}
