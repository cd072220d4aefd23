#pragma once
// The game's clocks.
//
// Every clock is a count of ticks, never a running sum of seconds: a sum of 1/60 s steps falls
// short of 0.1 after six frames, so a wait of 0.1 s would last seven, and the error grows with
// the length of play. With counts, a wait of d seconds started at time s ends on the first frame
// whose time is at least s + d, exactly, at any frame rate and after any length of play.
//
// A tick is 1 / 216 216 000 000 s (2^9 * 3^3 * 5^6 * 7 * 11 * 13 ticks a second). That count is
// chosen so that
//  - the frame step of every usual frame rate is a whole number of ticks (24, 25, 30, 48, 50,
//    60, 72, 75, 90, 100, 120, 144, 165, 240, 360 fps and any other rate made of those factors),
//    and so is half of it (time scale 0.5);
//  - every duration written with up to six decimals (0.1, 0.02, 0.333, 2.5) is a whole number
//    of ticks, and so is a third of a second;
//  - a signed 64-bit count lasts over a year of play.
// A frame rate that does not divide the second (17 fps) runs through SteadyFrames, whose steps
// differ by a tick where needed so that every fps-th frame lands exactly on a whole second.
//
// Seconds become ticks to the nearest tick. A duration that is exactly a float (a scene field,
// a float constant) stands for the shortest decimal that float is written as: 0.1f is 0.1 s, not
// 0.100000001490116 s, so a wait of 0.1f at 60 fps lasts six frames like a wait of 0.1.
//
// Readers get seconds as floats (Time::time() and the others), as before; whatever compares
// times reads the exact counts in Time::state() and turns durations into Ticks::Seconds(d).
// Game time is scaled by timeScale; real time is not. Headless, real time advances by the frame
// step, so it is as deterministic as game time.
#include <compare>
#include <cstdint>

namespace convoy {

// A span or a point of time, in whole ticks.
class Ticks {
  public:
    static constexpr int64_t kPerSecond = 216'216'000'000;
    // Longer than any run; Seconds() saturates here, so that start + span never overflows.
    static constexpr int64_t kForever = INT64_MAX / 4;

    constexpr Ticks() = default;
    static constexpr Ticks Count(int64_t n) {
        Ticks t;
        t.n_ = n;
        return t;
    }
    // To the nearest tick; a value that is exactly a float as the decimal it is written as (see
    // above). Not a number is 0; beyond +-kForever saturates.
    static Ticks Seconds(double seconds);
    // One frame of a steady rate whose step is a whole number of ticks; else see SteadyFrames.
    static constexpr Ticks FrameOf(int fps) { return Count(kPerSecond / fps); }

    constexpr int64_t count() const { return n_; }
    constexpr double seconds() const { return double(n_) / double(kPerSecond); }
    // This span times a factor (the time scale), to the nearest tick.
    Ticks Scaled(double factor) const;

    constexpr Ticks operator+(Ticks o) const { return Count(n_ + o.n_); }
    constexpr Ticks operator-(Ticks o) const { return Count(n_ - o.n_); }
    constexpr Ticks& operator+=(Ticks o) {
        n_ += o.n_;
        return *this;
    }
    constexpr Ticks& operator-=(Ticks o) {
        n_ -= o.n_;
        return *this;
    }
    constexpr auto operator<=>(const Ticks&) const = default;

  private:
    int64_t n_ = 0;
};

// The frame steps of a steady frame rate. Frame n ends at n / fps seconds, rounded down to the
// tick, so no error builds up however long the run and whatever the rate.
class SteadyFrames {
  public:
    explicit SteadyFrames(int fps) : fps_(fps > 0 ? fps : 1) {}
    Ticks Next() {
        const Ticks from = End(frames_);
        return End(++frames_) - from;
    }

  private:
    Ticks End(int64_t n) const {
        return Ticks::Count((n / fps_) * Ticks::kPerSecond + (n % fps_) * Ticks::kPerSecond / fps_);
    }
    int64_t fps_;
    int64_t frames_ = 0;
};

struct Time {
    static float deltaTime() { return float(state().deltaTime.seconds()); }
    static float unscaledDeltaTime() { return float(state().unscaledDeltaTime.seconds()); }
    static float fixedDeltaTime() { return float(state().fixedDeltaTime.seconds()); }
    static float time() { return float(state().time.seconds()); }
    static float fixedTime() { return float(state().fixedTime.seconds()); }
    static float unscaledTime() { return float(state().unscaledTime.seconds()); }
    static float realtimeSinceStartup() { return float(state().realtime.seconds()); }
    static float timeScale() { return float(state().timeScale); }
    // Logged to the transcript ("time_scale") on every change.
    static void SetTimeScale(float scale);
    // How many times anything has set the time scale, changed or not: a component that means
    // to put back a scale later can tell whether someone else has set one meanwhile.
    static int64_t timeScaleSets() { return state().timeScaleSets; }
    static int64_t frameCount() { return state().frameCount; }

    // The exact clocks. Inside FixedUpdate deltaTime is fixedDeltaTime.
    struct State {
        Ticks deltaTime;
        Ticks unscaledDeltaTime;
        Ticks fixedDeltaTime = Ticks::Count(Ticks::kPerSecond / 50);  // 0.02 s
        Ticks time;          // game time: real time x timeScale, capped per frame
        Ticks fixedTime;     // game time of the last fixed step
        Ticks unscaledTime;  // real time of the frames
        Ticks realtime;      // real time since start-up
        double timeScale = 1;
        int64_t timeScaleSets = 0;
        int64_t frameCount = 0;
    };
    static State& state();
};

}  // namespace convoy
