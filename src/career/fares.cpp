#include "career/fares.h"

#include <algorithm>

namespace convoy::fares {

int StandardCharge(float d) {
    if (d > 700) return 100;
    if (d > 600) return 90;
    if (d > 500) return 80;
    if (d > 400) return 70;
    if (d > 300) return 60;
    if (d > 200) return 30;
    if (d > 100) return 20;
    return 15;
}

int ScoreBonus(int score) {
    if (score > 1500) return 200;
    if (score > 1400) return 100;
    if (score > 1300) return 75;
    if (score > 1200) return 50;
    if (score > 1100) return 25;
    if (score > 1000) return 5;
    return 0;
}

int Payout(int level, int earned, int fuelBurnt, int rating) {
    int pay = earned;
    if (level >= kFuelCostsFromLevel) pay -= std::max(0, fuelBurnt);
    pay = std::max(0, pay);
    if (rating < 0 && level == kHalfPayLevel) pay /= 2;
    if (rating < 0 && level == kNoPayLevel) pay = 0;
    return pay;
}

}  // namespace convoy::fares
