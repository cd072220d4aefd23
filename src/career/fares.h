#pragma once
// What a career delivery pays, in one place: the charge of a pick-up by the distance driven to
// it, the bonus the driving score earns at the drop-off, and the rules of the later levels that
// take some of it back (the fuel burnt from level 6; a rating below 0 halves the pay in level 7
// and takes all of it in level 8). The stops and the next-stop panel quote from here.
namespace convoy::fares {

// From this level on the pick-ups charge and the score earns a bonus.
inline constexpr int kPaidFromLevel = 5;
// From this level on every unit of fuel burnt costs one of cash.
inline constexpr int kFuelCostsFromLevel = 6;
// From this level on a collision lowers the rating.
inline constexpr int kBumpsCountFromLevel = 3;
// Below a rating of 0: this level pays half, the next nothing.
inline constexpr int kHalfPayLevel = 7;
inline constexpr int kNoPayLevel = 8;

// The charge of a pick-up `distance` metres (straight line) from where the bus started for it:
// 15 up to 100 m, 20 to 200, 30 to 300, 60 to 400, 70 to 500, 80 to 600, 90 to 700, 100 beyond.
int StandardCharge(float distance);
// The bonus of a driving score at the drop-off: 0 up to 1000, 5 to 1100, 25 to 1200, 50 to 1300,
// 75 to 1400, 100 to 1500, 200 above.
int ScoreBonus(int score);
// What the delivery finally pays of `earned` (charges and bonus) in `level`, after `fuelBurnt`
// whole units of fuel and with the passengers' `rating`. Never below 0.
int Payout(int level, int earned, int fuelBurnt, int rating);

}  // namespace convoy::fares
