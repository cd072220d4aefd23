// convoy-sim: the game headless, with a fixed frame step, seeded randomness, scripted input and
// a transcript of everything the game did.
#include <iostream>

#include "app/command_line.h"
#include "app/runtime.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"

using namespace convoy;

int main(int argc, char** argv) {
    RunOptions options;
    if (int code =
            ParseCommandLine(FrontEnd::Sim, argc, argv, &options, nullptr, std::cout, std::cerr);
        code >= 0)
        return code;
    GameRun run(ProgramName(FrontEnd::Sim), options);
    if (!run.ok()) return run.exitCode();
    Engine engine;
    if (!run.Start(engine, argv[0])) return run.exitCode();
    SteadyFrames steps(options.fps);
    const int64_t frames = FrameBound(options.seconds, options.fps);
    for (int64_t f = 0; f < frames && !run.done(); ++f) {
        run.BeforeFrame();
        engine.Frame(steps.Next());
        run.AfterFrame(engine);
    }
    return run.Finish(engine);
}
