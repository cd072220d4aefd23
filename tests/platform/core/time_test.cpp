// The clocks: exact counts, so that a wait ends on the first frame that reaches it, at any frame
// rate and time scale and after any length of play; fixed steps keep pace with game time.
#include "platform/core/time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "core_test_support.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace convoy {
namespace {

// Notes the frame on which each of its waits ends, and counts fixed steps.
struct Stopwatch : Behaviour {
    std::vector<int64_t> ends;
    int fixedSteps = 0;
    void FixedUpdate() override { ++fixedSteps; }

    // `times` waits of `seconds` back to back; every other one is given as a float, the way a
    // scene field holds a duration.
    Routine Chain(bool realTime, double seconds, int times) {
        for (int i = 0; i < times; ++i) {
            const double d = i % 2 ? double(float(seconds)) : seconds;
            if (realTime)
                co_await WaitRealtime(d);
            else
                co_await Wait(d);
            ends.push_back(Time::frameCount());
        }
    }
    Routine EverySecond() {
        for (;;) {
            co_await Wait(1.0f);
            ends.push_back(Time::frameCount());
        }
    }
};
CONVOY_COMPONENT(Stopwatch) {}

class Clocks : public ::testing::Test {
  protected:
    void SetUp() override {
        watch = GameObject::Create("Watch")->AddComponent<Stopwatch>();
        engine.Frame(0.0);
    }
    Engine engine;
    Stopwatch* watch = nullptr;
};

// Frames of 1/fps s of real time that a wait of `ms` milliseconds lasts at a time scale of
// num/den: the least n with n / fps * num / den >= ms / 1000.
int64_t FramesFor(int64_t ms, int fps, int64_t num, int64_t den) {
    const int64_t a = ms * fps * den, b = 1000 * num;
    return (a + b - 1) / b;
}

enum class Clock { Game, Real };
struct Scale {
    int64_t num, den;
    double value() const { return double(num) / double(den); }
};

class WaitTable : public Clocks,
                  public ::testing::WithParamInterface<std::tuple<int, int, Scale, Clock>> {};

TEST_P(WaitTable, EndsOnTheFirstFrameThatReachesIt) {
    const auto [fps, ms, scale, clock] = GetParam();
    constexpr int kWaits = 5;
    Time::SetTimeScale(float(scale.value()));
    // Some play first, so that the waits start at an odd time.
    test::Frames(engine, 1000, 1.0 / fps);
    const int64_t start = Time::frameCount();
    watch->StartCoroutine(watch->Chain(clock == Clock::Real, ms / 1000.0, kWaits));
    if (clock == Clock::Game && scale.num == 0) {
        test::Frames(engine, 3 * fps * (ms / 1000 + 1), 1.0 / fps);
        EXPECT_TRUE(watch->ends.empty()) << "game time stands still at scale 0";
        EXPECT_EQ(watch->fixedSteps, 0);
        return;
    }
    const int64_t each =
        clock == Clock::Real ? FramesFor(ms, fps, 1, 1) : FramesFor(ms, fps, scale.num, scale.den);
    test::Frames(engine, int(each * kWaits + 2), 1.0 / fps);
    std::vector<int64_t> expected;
    for (int i = 1; i <= kWaits; ++i) expected.push_back(start + i * each);
    EXPECT_EQ(watch->ends, expected) << each << " frames each";
}

std::string WaitName(const ::testing::TestParamInfo<WaitTable::ParamType>& info) {
    const int fps = std::get<0>(info.param), ms = std::get<1>(info.param);
    const Scale scale = std::get<2>(info.param);
    return std::to_string(fps) + "fps_" + std::to_string(ms) + "ms_scale" +
           (scale.num == 0   ? "0"
            : scale.den == 2 ? "Half"
                             : "1") +
           (std::get<3>(info.param) == Clock::Game ? "_game" : "_real");
}

INSTANTIATE_TEST_SUITE_P(
    FpsWaitsScales, WaitTable,
    ::testing::Combine(::testing::Values(30, 50, 60, 144), ::testing::Values(20, 100, 1000, 2500),
                       ::testing::Values(Scale{1, 1}, Scale{1, 2}, Scale{0, 1}),
                       ::testing::Values(Clock::Game, Clock::Real)),
    WaitName);

TEST_F(Clocks, TheWaitsThatUsedToRunAFrameLongTakeTheirWholeFrames) {
    watch->StartCoroutine(watch->Chain(false, 0.1, 1));
    test::Frames(engine, 7, 1.0 / 60);
    ASSERT_EQ(watch->ends.size(), 1u);
    EXPECT_EQ(watch->ends[0], 1 + 6) << "0.1 s at 60 fps is six frames";
}

TEST_F(Clocks, AnHourOfPlayKeepsEverySecondSixtyFramesLong) {
    watch->StartCoroutine(watch->EverySecond());
    constexpr int kSeconds = 3600;
    test::Frames(engine, 60 * kSeconds, 1.0 / 60);
    ASSERT_EQ(watch->ends.size(), size_t(kSeconds));
    for (size_t i = 0; i < watch->ends.size(); ++i)
        ASSERT_EQ(watch->ends[i], 1 + 60 * int64_t(i + 1)) << "second " << i + 1;
    EXPECT_EQ(Time::state().time, Ticks::Seconds(kSeconds));
    EXPECT_EQ(Time::state().realtime, Ticks::Seconds(kSeconds));
    EXPECT_EQ(watch->fixedSteps, 50 * kSeconds);
    // A short wait after the hour is as long as at the start.
    watch->ends.clear();
    const int64_t start = Time::frameCount();
    watch->StopAllCoroutines();
    watch->StartCoroutine(watch->Chain(false, 0.1, 1));
    test::Frames(engine, 7, 1.0 / 60);
    EXPECT_EQ(watch->ends, std::vector<int64_t>{start + 6});
}

struct PaceCase {
    int fps;
    Scale scale;
};
class FixedPace : public Clocks, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(FixedPace, FixedStepsFollowGameTimeExactly) {
    const PaceCase& c = GetParam();
    Time::SetTimeScale(float(c.scale.value()));
    constexpr int kSeconds = 20;
    test::Frames(engine, c.fps * kSeconds, 1.0 / c.fps);
    // 50 steps per second of game time, none lost or gained to rounding.
    EXPECT_EQ(watch->fixedSteps, 50 * kSeconds * c.scale.num / c.scale.den);
    EXPECT_EQ(Time::state().fixedTime, Time::state().time);
}

INSTANTIATE_TEST_SUITE_P(Rates, FixedPace,
                         ::testing::Values(PaceCase{30, {1, 1}}, PaceCase{50, {1, 1}},
                                           PaceCase{60, {1, 1}}, PaceCase{144, {1, 1}},
                                           PaceCase{60, {1, 2}}, PaceCase{144, {1, 2}}));

TEST_F(Clocks, ALongFrameAdvancesGameTimeByTheCapOnly) {
    test::Frames(engine, 3, 0.5);  // a stalled window
    EXPECT_EQ(Time::state().realtime, Ticks::Seconds(1.5));
    EXPECT_EQ(Time::state().time, Ticks::Seconds(0.999));
    EXPECT_EQ(watch->fixedSteps, 49);
    engine.Frame(1.0 / 60);
    EXPECT_EQ(watch->fixedSteps, 50) << "0.999 + 1/60 passes a whole second";
}

TEST(SteadyFrames, EveryRateLandsOnWholeSecondsForAnHour) {
    for (int fps : {17, 60, 144, 1000}) {
        SCOPED_TRACE(std::to_string(fps) + " fps");
        SteadyFrames steps(fps);
        Ticks sum;
        const int64_t even = Ticks::kPerSecond / fps;
        for (int second = 1; second <= 3600; ++second) {
            for (int i = 0; i < fps; ++i) {
                const Ticks step = steps.Next();
                ASSERT_GE(step.count(), even);
                ASSERT_LE(step.count(), even + 1);
                sum += step;
            }
            ASSERT_EQ(sum, Ticks::Seconds(second));
        }
    }
}

TEST(TicksSeconds, DecimalsAndFloatsAreWholeTicks) {
    const int64_t s = Ticks::kPerSecond;
    struct Case {
        double seconds;
        int64_t ticks;
    } cases[] = {
        {0.1, s / 10},
        {double(0.1f), s / 10},
        {double(0.02f), s / 50},
        {double(0.333f), s / 1000 * 333},
        {2.5, s / 2 * 5},
        {1.0 / 3, s / 3},
        {1e-6, s / 1000000},
        {-0.5, -s / 2},
        {std::nan(""), 0},
        {1e300, Ticks::kForever},
        {std::numeric_limits<double>::infinity(), Ticks::kForever},
    };
    for (const Case& c : cases) EXPECT_EQ(Ticks::Seconds(c.seconds).count(), c.ticks) << c.seconds;
    // Within a tick of the double's value anywhere else.
    EXPECT_NEAR(double(Ticks::Seconds(12345.678901234).count()), 12345.678901234 * double(s), 1.0);
}

}  // namespace
}  // namespace convoy
