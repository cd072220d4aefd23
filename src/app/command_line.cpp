#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>

#include "app/describe.h"
#include "app/nav_bake.h"
#include "app/pose_watch.h"
#include "app/runtime.h"

namespace convoy {

namespace {

// A value the option cannot take: the message names the option.
[[noreturn]] void Refuse(std::string message) {
    throw CLI::ValidationError(std::move(message));
}

std::string Quoted(const std::string& v) {
    return "\"" + v + "\"";
}

// A whole number written plainly: digits with an optional minus in front and nothing else (no
// blanks, no plus sign, no exponent), small enough for a long long.
std::optional<long long> Whole(const std::string& s) {
    size_t digits = !s.empty() && s[0] == '-' ? 1 : 0;
    if (digits == s.size()) return std::nullopt;
    for (size_t i = digits; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
    errno = 0;
    long long n = std::strtoll(s.c_str(), nullptr, 10);
    if (errno == ERANGE) return std::nullopt;
    return n;
}

// The same for a number that cannot be negative, up to 2^64 - 1.
std::optional<uint64_t> Unsigned(const std::string& s) {
    if (s.empty()) return std::nullopt;
    for (char c : s)
        if (c < '0' || c > '9') return std::nullopt;
    errno = 0;
    unsigned long long n = std::strtoull(s.c_str(), nullptr, 10);
    if (errno == ERANGE) return std::nullopt;
    return uint64_t(n);
}

// A number of seconds: finite (no "nan", "inf" or 1e999, which reads as infinity).
std::optional<double> Seconds(const std::string& s) {
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (!end || *end != 0 || !std::isfinite(v)) return std::nullopt;
    return v;
}

// KEY=VALUE of --set and --set-string.
std::pair<std::string, std::string> KeyValue(const std::string& option, const std::string& v) {
    auto eq = v.find('=');
    if (eq == std::string::npos || eq == 0) Refuse(option + " needs KEY=VALUE, got " + Quoted(v));
    return {v.substr(0, eq), v.substr(eq + 1)};
}

// The options of one front end, bound to where their values go. Every option takes effect as it
// is read (in command-line order: repeated options add up or the last one wins, and the script
// and the autopilot start in the order given).
class Parser {
  public:
    Parser(FrontEnd front, RunOptions* run, WindowOptions* window)
        : front_(front), run_(run), window_(window) {
        app_.set_help_flag();
        app_.allow_extras();
        Flag("-h,--help", "", [this] { help_ = true; });
        if (front_ == FrontEnd::Sim)
            app_.add_option_function<std::string>(
                    "--describe", [this](const std::string& type) { describe_ = type; })
                ->expected(0, 1)
                ->trigger_on_parse();
        if (front_ == FrontEnd::Sim)
            app_.add_option_function<std::string>(
                    "--bake-nav", [this](const std::string& dir) { bakeNav_ = dir; })
                ->trigger_on_parse();
        if (front_ == FrontEnd::Window) WindowOnes();
        Shared();
    }

    CLI::App& app() { return app_; }
    bool help() const { return help_; }
    // --describe [TYPE] (headless only): the component reference instead of a run.
    const std::optional<std::string>& describe() const { return describe_; }
    // --bake-nav DIR (headless only): bake every scene's navigation meshes instead of a run.
    const std::optional<std::string>& bakeNav() const { return bakeNav_; }

  private:
    using Take = std::function<void(const std::string&)>;

    void Value(const std::string& name, const std::string& valueName, const std::string& help,
               Take take) {
        app_.add_option_function<std::string>(name, std::move(take), help)
            ->type_name(valueName)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
            ->trigger_on_parse();
    }
    void Flag(const std::string& name, const std::string& help, std::function<void()> take) {
        app_.add_flag_callback(name, std::move(take), help)->trigger_on_parse();
    }

    void Shared() {
        RunOptions& o = *run_;
        Value("--data-dir", "DIR", "data folder (preferences, analytics)",
              [&o](const std::string& v) { o.dataDir = v; });
        Value("--assets", "DIR", "assets folder", [&o](const std::string& v) { o.assets = v; });
        Value("--seed", "N", "seed of the game's randomness (default 1)",
              [&o](const std::string& v) {
                  auto n = Unsigned(v);
                  if (!n) Refuse("--seed needs a whole number, got " + Quoted(v));
                  o.seed = *n;
              });
        Value("--fps", "N", "frames per second of the fixed frame step (default 60)",
              [&o](const std::string& v) {
                  auto n = Whole(v);
                  if (!n || *n < 0) Refuse("--fps needs a whole number, got " + Quoted(v));
                  if (*n < 1 || *n > 1000) Refuse("--fps must be 1..1000");
                  o.fps = int(*n);
              });
        Value("--scene", "INDEX", "first scene (default 0)", [&o](const std::string& v) {
            auto n = Whole(v);
            if (!n || *n < 0) Refuse("--scene needs a whole number, got " + Quoted(v));
            if (*n > INT_MAX)
                Refuse("--scene needs a build index 0.." + std::to_string(INT_MAX) + ", got " +
                       Quoted(v));
            o.scene = int(*n);
        });
        Value("--set", "KEY=INT", "write an integer preference before the first scene",
              [&o](const std::string& v) {
                  auto [key, value] = KeyValue("--set", v);
                  auto n = Whole(value);
                  if (!n || *n < INT32_MIN || *n > INT32_MAX)
                      Refuse("--set needs a 32-bit integer value: " + v);
                  o.sets.emplace_back(key, int(*n));
              });
        Value("--set-string", "KEY=TEXT", "write a string preference before the first scene",
              [&o](const std::string& v) { o.setStrings.push_back(KeyValue("--set-string", v)); });
        Value("--seconds", "S", "bound of the run in real time (default 600)",
              [&o, this](const std::string& v) {
                  auto s = Seconds(v);
                  if (!s || *s <= 0) Refuse("--seconds needs a positive number, got " + Quoted(v));
                  o.seconds = *s;
                  // Playing in real time, the window ends the run after that much of it.
                  if (window_) window_->wallSeconds = *s;
              });
        Value("--until", "KIND[:FIELD=VALUE]...", "end the run at the first such transcript event",
              [&o](const std::string& v) {
                  UntilMatcher m;
                  std::string error;
                  if (!UntilMatcher::Parse(v, &m, &error)) Refuse(error);
                  o.until.push_back(std::move(m));
              });
        Value("--transcript", "FILE|-", "write the transcript (JSON lines)",
              [&o](const std::string& v) { o.transcript = v; });
        Flag("--trace-text", "also log every change of a UI text", [&o] { o.traceText = true; });
        Value("--watch", "PATH[,PATH...]",
              "report the pose of these objects (paths or @Type selectors)",
              [&o](const std::string& v) {
                  std::string error;
                  if (!ParseWatchList(v, &o.watch, &error)) Refuse(error);
              });
        Value("--watch-every", "S", "seconds of game time between pose reports (default 0.5)",
              [&o](const std::string& v) {
                  auto s = Seconds(v);
                  if (!s || *s <= 0)
                      Refuse("--watch-every needs a positive number of seconds, got " + Quoted(v));
                  o.watchEvery = *s;
              });
        for (const SimOption& opt : SimOptions()) {
            const SimOption* p = &opt;
            if (opt.takesValue)
                Value("--" + opt.name, "VALUE", opt.help,
                      [&o, p](const std::string& v) { o.extensions.emplace_back(p, v); });
            else
                Flag("--" + opt.name, opt.help, [&o, p] { o.extensions.emplace_back(p, ""); });
        }
    }

    void WindowOnes() {
        WindowOptions& w = *window_;
        Flag("--windowed", "a 1024 x 576 window instead of full screen",
             [&w] { w.windowed = true; });
        Value("--size", "WxH", "window size (with --windowed)", [&w](const std::string& v) {
            auto x = v.find('x');
            auto width = Whole(v.substr(0, x)),
                 height = x == std::string::npos ? std::nullopt : Whole(v.substr(x + 1));
            if (!width || !height || *width < 64 || *height < 64 || *width > 8192 || *height > 8192)
                Refuse("--size needs WIDTHxHEIGHT (64..8192), got " + Quoted(v));
            w.width = int(*width);
            w.height = int(*height);
        });
        Value("--screenshot", "FILE", "save a PNG of the window at game time --at, then exit",
              [&w](const std::string& v) { w.screenshot = v; });
        for (bool real : {false, true})
            Value(real ? "--at-realtime" : "--at", "SECONDS",
                  real ? "real time of the screenshot instead (a paused menu)"
                       : "game time of the screenshot (default 0: the first frame)",
                  [&w, real](const std::string& v) {
                      auto t = Seconds(v);
                      if (!t || *t < 0)
                          Refuse(std::string(real ? "--at-realtime" : "--at") +
                                 " needs seconds, got " + Quoted(v));
                      w.at = *t;
                      w.atRealtime = real;
                  });
        Value("--bench-frames", "N", "time N frames, print the median and 99th percentile",
              [&w](const std::string& v) {
                  auto n = Whole(v);
                  if (!n || *n < 1 || *n > 1000000000)
                      Refuse("--bench-frames needs a whole number of frames, got " + Quoted(v));
                  w.benchFrames = int(*n);
              });
    }

    FrontEnd front_;
    RunOptions* run_;
    WindowOptions* window_;
    CLI::App app_;
    bool help_ = false;
    std::optional<std::string> describe_;
    std::optional<std::string> bakeNav_;
};

}  // namespace

const char* ProgramName(FrontEnd front) {
    return front == FrontEnd::Window ? "convoy" : "convoy-sim";
}

std::string Usage(FrontEnd front) {
    RunOptions run;
    WindowOptions window;
    Parser p(front, &run, &window);
    std::string s = std::string("usage: ") + ProgramName(front) + " [options]\n";
    if (front == FrontEnd::Sim)
        s += "       convoy-sim --describe [TYPE]   the component reference (every type, or one)\n"
             "       convoy-sim [--assets DIR] --bake-nav DIR   bake every scene's navigation "
             "meshes into DIR\n";
    for (const CLI::Option* opt : p.app().get_options()) {
        if (opt->get_description().empty()) continue;  // -h, --help, --describe, --bake-nav
        std::string left = "  " + opt->get_name();
        if (opt->get_type_size() != 0) left += " " + opt->get_type_name();
        left += left.size() < 24 ? std::string(24 - left.size(), ' ') : "  ";
        s += left + opt->get_description() + "\n";
    }
    return s;
}

int ParseCommandLine(FrontEnd front, int argc, const char* const* argv, RunOptions* run,
                     WindowOptions* window, std::ostream& out, std::ostream& err) {
    WindowOptions unused;
    Parser p(front, run, window ? window : &unused);
    const char* program = ProgramName(front);
    try {
        p.app().parse(argc, argv);
    } catch (const CLI::ArgumentMismatch& e) {
        // "--seed: 1 required N missing": the option's value is not there.
        std::string what = e.what();
        err << program << ": " << what.substr(0, what.find(':')) << " needs a value\n";
        return kExitUsage;
    } catch (const CLI::ParseError& e) {
        err << program << ": " << e.what() << "\n";
        return kExitUsage;
    }
    if (p.help()) {
        out << Usage(front);
        return kExitOk;
    }
    if (p.describe()) {
        std::string text, error;
        if (!DescribeTypes(*p.describe(), &text, &error)) {
            err << program << ": --describe: " << error << "\n";
            return kExitUsage;
        }
        out << text;
        return kExitOk;
    }
    if (p.bakeNav()) {
        std::string report, error;
        const std::string assets = run->assets.empty() ? DefaultAssetsDir(argv[0]) : run->assets;
        if (!BakeNavMeshes(assets, *p.bakeNav(), &report, &error)) {
            err << program << ": --bake-nav: " << error << "\n";
            return kExitFault;
        }
        out << report;
        return kExitOk;
    }
    if (!p.app().remaining().empty()) {
        err << program << ": unknown option " << p.app().remaining().front() << "\n"
            << Usage(front);
        return kExitUsage;
    }
    return -1;
}

}  // namespace convoy
