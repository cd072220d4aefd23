// The game's one stream of randomness: integer ranges leave out their maximum, float ranges
// include both ends, and a seed gives the same sequence every time.
#include "platform/core/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace convoy {
namespace {

TEST(RandomTest, IntegerRangesNeverReturnTheirMaximum) {
    struct Case {
        int min, max;
        std::set<int> values;  // every value that must come out, and nothing else
    };
    const Case cases[] = {
        {0, 3, {0, 1, 2}}, {-2, 1, {-2, -1, 0}},
        {7, 8, {7}},       {5, 5, {5}},  // empty range: the minimum
        {9, 4, {9}},                     // reversed: the minimum as well
    };
    Random::InitState(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) seen.insert(Random::Range(c.min, c.max));
        EXPECT_EQ(seen, c.values);
    }
    // The widest range does not overflow.
    for (int i = 0; i < 1000; ++i) {
        int v = Random::Range(INT32_MIN, INT32_MAX);
        EXPECT_LT(v, INT32_MAX);
    }
}

TEST(RandomTest, FloatRangesIncludeBothEnds) {
    Random::InitState(3);
    EXPECT_FLOAT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
    // value() has 2^24 steps from 0 to 1 inclusive: drawing long enough meets both ends
    // exactly, and nothing outside them.
    bool sawMin = false, sawMax = false;
    for (int64_t i = 0; i < (int64_t(1) << 27) && !(sawMin && sawMax); ++i) {
        float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sawMin = sawMin || v == 0.0f;
        sawMax = sawMax || v == 1.0f;
    }
    EXPECT_TRUE(sawMin);
    EXPECT_TRUE(sawMax);
    for (int i = 0; i < 10000; ++i) {
        float v = Random::Range(-1.0f, 4.0f);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 4.0f);
    }
}

TEST(RandomTest, TheSameSeedGivesTheSameSequence) {
    auto draw = [](uint64_t seed) {
        Random::InitState(seed);
        std::vector<float> v;
        for (int i = 0; i < 50; ++i)
            v.push_back(i % 2 ? Random::Range(0.0f, 10.0f) : float(Random::Range(0, 1000)));
        return v;
    };
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_NE(draw(42), draw(43));
}

TEST(RandomTest, SmallRangesComeOutEvenly) {
    Random::InitState(5);
    std::map<int, int> counts;
    const int n = 60000;
    for (int i = 0; i < n; ++i) ++counts[Random::Range(0, 6)];
    for (auto& [value, count] : counts) EXPECT_NEAR(count, n / 6, n / 60) << value;
}

}  // namespace
}  // namespace convoy
