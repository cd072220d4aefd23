// convoy: the game in a window.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/runtime.h"
#include "app/window/window_app.h"

using namespace convoy;

namespace {

void Usage(std::ostream& out) {
    out << "usage: convoy [options]\n"
           "  --windowed            a 1024 x 576 window instead of full screen\n"
           "  --size WxH            window size (with --windowed)\n"
           "  --screenshot FILE     save a PNG of the window at game time --at, then exit\n"
           "  --at SECONDS          game time of the screenshot (default 0: the first frame)\n"
           "  --at-realtime SECONDS real time of the screenshot instead (a paused menu)\n"
           "  --bench-frames N      time N frames, print the median and 99th percentile\n"
        << SharedUsage();
}

bool Number(const std::string& text, double* out) {
    char* end = nullptr;
    *out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == 0;
}

}  // namespace

int main(int argc, char** argv) {
    RunOptions run;
    WindowOptions window;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) {
                std::cerr << "convoy: " << a << " needs a value\n";
                return false;
            }
            *out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            Usage(std::cout);
            return 0;
        } else if (a == "--windowed") {
            window.windowed = true;
        } else if (a == "--size") {
            if (!value(&v)) return 2;
            int w = 0, h = 0;
            if (std::sscanf(v.c_str(), "%dx%d", &w, &h) != 2 || w < 64 || h < 64 || w > 8192 ||
                h > 8192) {
                std::cerr << "convoy: --size needs WIDTHxHEIGHT (64..8192), got \"" << v << "\"\n";
                return 2;
            }
            window.width = w;
            window.height = h;
        } else if (a == "--screenshot") {
            if (!value(&window.screenshot)) return 2;
        } else if (a == "--at" || a == "--at-realtime") {
            double t = 0;
            if (!value(&v)) return 2;
            if (!Number(v, &t) || t < 0) {
                std::cerr << "convoy: " << a << " needs seconds, got \"" << v << "\"\n";
                return 2;
            }
            window.at = t;
            window.atRealtime = a == "--at-realtime";
        } else if (a == "--bench-frames") {
            double n = 0;
            if (!value(&v)) return 2;
            if (!Number(v, &n) || n < 1 || n != std::floor(n)) {
                std::cerr << "convoy: --bench-frames needs a whole number of frames, got \"" << v
                          << "\"\n";
                return 2;
            }
            window.benchFrames = int(n);
        } else {
            // Playing in real time, --seconds ends the run after that much of it.
            bool seconds = a == "--seconds";
            std::string error;
            int r = ParseSharedOption(argc, argv, i, run, &error);
            if (r > 0 && seconds) window.wallSeconds = run.seconds;
            if (r < 0) {
                std::cerr << "convoy: " << error << "\n";
                return 2;
            }
            if (r == 0) {
                std::cerr << "convoy: unknown option " << a << "\n";
                Usage(std::cerr);
                return 2;
            }
        }
    }
    return RunWindow(run, window, argv[0]);
}
