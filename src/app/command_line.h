#pragma once
// The command line of both front ends: the options of every run (RunOptions) and the window's
// own (WindowOptions). One parser serves convoy-sim and convoy alike, so a shared option reads
// and fails the same way in both.
#include <iosfwd>
#include <string>

#include "app/runtime.h"

namespace convoy {

enum class FrontEnd { Sim, Window };

struct WindowOptions {
    bool windowed = false;  // the game's screen setting is 1024 x 576 full screen
    int width = 1024, height = 576;
    std::string screenshot;  // PNG written at game time `at`, then the run ends
    double at = 0;
    bool atRealtime = false;  // `at` is real time since the start (menus run paused)
    int benchFrames = 0;      // frames to time (prints median and 99th percentile)
    double wallSeconds = 0;   // > 0: the run ends after this much real time (--seconds)
};

// "convoy-sim" or "convoy": what messages start with.
const char* ProgramName(FrontEnd front);

// Reads argv into *run and, for the window, *window (may be null for the headless runner).
// Returns -1 when the run is to go on, else the exit code: 0 after --help (the usage on `out`),
// 2 on a usage error ("<program>: <message naming the option>" on `err`).
int ParseCommandLine(FrontEnd front, int argc, const char* const* argv, RunOptions* run,
                     WindowOptions* window, std::ostream& out, std::ostream& err);

// The --help text.
std::string Usage(FrontEnd front);

}  // namespace convoy
