#pragma once
// The windowed front end's main loop: SDL window and OpenGL context, the engine's frames, the
// 3D world, the UI, the player's controls and sound; screenshots and frame-time figures. The run
// itself (transcript, --until, script, autopilot, exit code) is the GameRun convoy-sim drives too.
#include <string>

#include "app/command_line.h"
#include "app/runtime.h"

namespace convoy {

// Returns the process exit code: 0 normally, 1 on a start-up, load or run fault, 2 on a usage
// error found at start-up (a first scene the build table lacks), 3 when the screenshot time was
// never reached (or game time stood still on the way there), --until never matched or the
// script did not reach its end.
int RunWindow(const RunOptions& run, const WindowOptions& window, const std::string& exePath);

// With --screenshot --at T (game time): how long real time may pass with the game's clock
// standing still before the run gives up on T.
constexpr double kFrozenSeconds = 20;

}  // namespace convoy
