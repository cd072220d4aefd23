#pragma once
// Seeded randomness, one stream for the whole game (the runner seeds it with --seed).
#include <cstdint>

namespace convoy {

struct Random {
    static void InitState(uint64_t seed);
    // An integer in [min, max): the maximum is never returned (min when max <= min).
    static int Range(int min, int max);
    // A float in [min, max], both ends included.
    static float Range(float min, float max);
    static float value();  // [0, 1]
    static uint64_t NextBits();
};

}  // namespace convoy
