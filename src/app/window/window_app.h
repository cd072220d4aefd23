#pragma once
// The windowed front end's main loop: SDL window and OpenGL context, the engine's frames, the
// 3D world, the UI, the player's controls and sound; screenshots and frame-time figures.
#include <string>

#include "app/runtime.h"

namespace convoy {

struct WindowOptions {
    bool windowed = false;  // the game's screen setting is 1024 x 576 full screen
    int width = 1024, height = 576;
    std::string screenshot;  // PNG written at game time `at`, then the run ends
    double at = 0;
    bool atRealtime = false;  // `at` is real time since the start (menus run paused)
    int benchFrames = 0;      // frames to time (prints median and 99th percentile)
    double wallSeconds = 0;   // > 0: the run ends after this much real time (--seconds)
};

// Returns the process exit code: 0 normally, 1 on a start-up or load error, 3 when the
// screenshot time was never reached.
int RunWindow(const RunOptions& run, const WindowOptions& window, const std::string& exePath);

}  // namespace convoy
