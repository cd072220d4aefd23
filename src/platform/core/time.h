#pragma once
#include <cstdint>

namespace convoy {

// Game time is scaled by timeScale; real time is not. Headless, real time advances by the frame
// step, so it is as deterministic as game time.
struct Time {
    static float deltaTime() { return float(state().deltaTime); }
    static float unscaledDeltaTime() { return float(state().unscaledDeltaTime); }
    static float fixedDeltaTime() { return float(state().fixedDeltaTime); }
    static float time() { return float(state().time); }
    static float fixedTime() { return float(state().fixedTime); }
    static float unscaledTime() { return float(state().unscaledTime); }
    static float realtimeSinceStartup() { return float(state().realtime); }
    static float timeScale() { return float(state().timeScale); }
    // Logged to the transcript ("time_scale") on every change.
    static void SetTimeScale(float scale);
    static int64_t frameCount() { return state().frameCount; }

    struct State {
        double deltaTime = 0;
        double unscaledDeltaTime = 0;
        double fixedDeltaTime = 0.02;
        double time = 0;
        double fixedTime = 0;
        double unscaledTime = 0;
        double realtime = 0;
        double timeScale = 1;
        int64_t frameCount = 0;
    };
    static State& state();
};

}  // namespace convoy
