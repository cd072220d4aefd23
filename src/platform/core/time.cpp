#include "platform/core/time.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/core/transcript.h"

namespace convoy {

namespace {
// Beyond this a product with kPerSecond no longer fits the count.
constexpr double kMaxSeconds = double(Ticks::kForever) / double(Ticks::kPerSecond);

Ticks Nearest(double ticks) {
    if (ticks >= double(Ticks::kForever)) return Ticks::Count(Ticks::kForever);
    if (ticks <= -double(Ticks::kForever)) return Ticks::Count(-Ticks::kForever);
    return Ticks::Count(std::llround(ticks));
}
}  // namespace

Ticks Ticks::Seconds(double seconds) {
    if (std::isnan(seconds)) return Ticks{};
    if (std::fabs(seconds) >= kMaxSeconds) return Count(seconds > 0 ? kForever : -kForever);
    const float asFloat = float(seconds);
    if (double(asFloat) == seconds && asFloat != 0.0f) {
        // Exactly a float: take the decimal it is written as (0.1f -> "0.1"), read back at
        // double precision, so that a float duration means what its author wrote.
        char text[32];
        const auto written = std::to_chars(text, text + sizeof text - 1, asFloat);
        *written.ptr = '\0';
        double decimal = seconds;
        std::from_chars(text, written.ptr, decimal);
        return Nearest(decimal * double(kPerSecond));
    }
    return Nearest(seconds * double(kPerSecond));
}

Ticks Ticks::Scaled(double factor) const {
    if (factor == 1.0) return *this;
    if (!(factor > 0.0)) return Ticks{};
    return Nearest(double(n_) * factor);
}

Time::State& Time::state() {
    static State s;
    return s;
}

void Time::SetTimeScale(float scale) {
    if (!(scale >= 0)) scale = 0;
    State& s = state();
    ++s.timeScaleSets;
    if (s.timeScale == double(scale)) return;
    s.timeScale = scale;
    TranscriptEvent("time_scale").Add("value", double(scale)).Emit();
}

}  // namespace convoy
