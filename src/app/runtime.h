#pragma once
// What both front ends share: the options of a run, and the run itself — the transcript and its
// --until matchers, the start-up (assets, data folder, preferences, seed, build table, first
// scene), the extensions the options asked for (script, autopilot) and the exit code. convoy-sim
// and convoy drive the same GameRun; only their frame loops differ.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/sim_extension.h"

namespace convoy {

class Engine;
class TranscriptEvent;

// --until KIND[:FIELD=VALUE]...: a transcript event of that kind whose fields have those values
// (numbers compare by value, so "1" matches 1.0).
struct UntilMatcher {
    std::string kind;
    std::vector<std::pair<std::string, std::string>> fields;

    // False with *error (naming --until) when the text is not of that form.
    static bool Parse(const std::string& text, UntilMatcher* m, std::string* error);
    bool Matches(const TranscriptEvent& e) const;
};

struct RunOptions {
    std::string dataDir;
    std::string assets;
    uint64_t seed = 1;
    int fps = 60;
    int scene = 0;
    std::vector<std::pair<std::string, int>> sets;
    std::vector<std::pair<std::string, std::string>> setStrings;
    double seconds = 600;
    std::vector<UntilMatcher> until;
    std::string transcript;
    bool traceText = false;
    std::vector<std::string> watch;  // --watch: objects whose poses are reported
    double watchEvery = 0.5;         // --watch-every: seconds of game time between reports
    std::vector<std::pair<const SimOption*, std::string>> extensions;
};

// Exit codes of both front ends.
enum ExitCode { kExitOk = 0, kExitFault = 1, kExitUsage = 2, kExitUnfinished = 3 };

// The data folder: --data-dir, else $XDG_DATA_HOME/convoy, else ~/.local/share/convoy.
std::string DefaultDataDir();
// The assets folder: the one installed beside the executable, else the source tree's.
std::string DefaultAssetsDir(const std::string& exePath);
// Frames of `seconds` at `fps`, rounded; a bound too large to count is no bound.
int64_t FrameBound(double seconds, int fps);

class GameRun {
  public:
    // `program` prefixes every message on stderr ("convoy-sim: ..."). Opens the transcript; when
    // it cannot be written the run is over before it began (ok() false, exit code 2).
    GameRun(std::string program, const RunOptions& options);
    // Takes the transcript sink and the --until listener away and flushes the transcript: keep
    // the run alive until the engine is gone, so that everything it says is written.
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Sets everything up before the first frame, loads the first scene and starts the
    // extensions. False when the run cannot go on: the message is on stderr, error() and
    // exitCode() say what (2 for a first scene the build table lacks, 1 for a load fault).
    bool Start(Engine& engine, const std::string& exePath);

    // Around every engine frame.
    void BeforeFrame();
    void AfterFrame(Engine& engine);
    // The run has reached its end: --until matched (the first scene's load may match already),
    // the script ran its last step, the game quit, or a fault stopped it (error()).
    bool done() const { return stopped_ || matched_; }

    // The run stops here. Ends the game (ApplicationQuit) and gives the exit code: 0, 1 after a
    // fault, 3 when --until never matched or the script did not reach its end (said on stderr).
    // With `goalReached` the front end's own end (a screenshot, a timed bench) came first and
    // the run ended normally whatever --until or the script still waited for.
    int Finish(Engine& engine, bool goalReached = false);

    bool ok() const { return code_ == kExitOk; }
    int exitCode() const { return code_; }
    const std::string& error() const { return error_; }
    const std::string& program() const { return program_; }

  private:
    void Fail(int code, const std::string& message);

    std::string program_;
    const RunOptions& options_;
    std::ofstream file_;
    std::ostream* out_ = nullptr;
    int listener_ = -1;
    bool matched_ = false;
    bool started_ = false;
    bool ended_ = false;
    bool stopped_ = false;
    bool hasEnd_ = false;
    int code_ = kExitOk;
    std::string error_;
    std::vector<std::unique_ptr<SimExtension>> extensions_;
};

}  // namespace convoy
