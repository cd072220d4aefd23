// convoy: the game in a window.
#include <iostream>

#include "app/command_line.h"
#include "app/window/window_app.h"

using namespace convoy;

int main(int argc, char** argv) {
    RunOptions run;
    WindowOptions window;
    if (int code =
            ParseCommandLine(FrontEnd::Window, argc, argv, &run, &window, std::cout, std::cerr);
        code >= 0)
        return code;
    return RunWindow(run, window, argv[0]);
}
