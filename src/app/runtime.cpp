#include "app/runtime.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/pose_watch.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/transcript.h"
#include "platform/prefs/player_prefs.h"

#ifndef CONVOY_SOURCE_ASSETS
#define CONVOY_SOURCE_ASSETS ""
#endif

namespace convoy {

namespace fs = std::filesystem;

std::string DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
        return (fs::path(x) / "convoy").string();
    if (const char* h = std::getenv("HOME"); h && *h)
        return (fs::path(h) / ".local/share/convoy").string();
    return "convoy-data";
}

std::string DefaultAssetsDir(const std::string& exePath) {
    std::error_code ec;
    fs::path exe = fs::weakly_canonical(fs::path(exePath), ec);
    // The folder must hold scenes/build.json to be chosen. An assets folder with nothing but
    // generated sounds in it is passed over.
    for (fs::path p : {exe.parent_path() / "assets", exe.parent_path() / "../share/convoy/assets"})
        if (fs::exists(p / "scenes/build.json", ec)) return p.string();
    return CONVOY_SOURCE_ASSETS;
}

int64_t FrameBound(double seconds, int fps) {
    double frames = seconds * fps + 0.5;
    if (!(frames < 9.2e18)) return INT64_MAX;
    return frames < 1 ? 0 : int64_t(frames);
}

bool UntilMatcher::Parse(const std::string& text, UntilMatcher* m, std::string* error) {
    *m = {};
    size_t start = 0;
    bool first = true;
    while (start <= text.size()) {
        size_t colon = text.find(':', start);
        std::string part =
            text.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (first) {
            if (part.empty()) {
                *error = "--until needs an event kind: " + text;
                return false;
            }
            m->kind = part;
            first = false;
        } else {
            auto eq = part.find('=');
            if (eq == std::string::npos || eq == 0) {
                *error = "--until filters are FIELD=VALUE: " + text;
                return false;
            }
            // An empty value would stand for nothing the transcript writes.
            if (eq + 1 == part.size()) {
                *error = "--until filter \"" + part + "\" has no value: " + text;
                return false;
            }
            m->fields.emplace_back(part.substr(0, eq), part.substr(eq + 1));
        }
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return true;
}

bool UntilMatcher::Matches(const TranscriptEvent& e) const {
    if (e.kind() != kind) return false;
    if (fields.empty()) return true;
    nlohmann::json j = nlohmann::json::parse("{" + e.fields() + "}", nullptr, false);
    if (j.is_discarded()) return false;
    for (auto& [k, want] : fields) {
        auto it = j.find(k);
        if (it == j.end()) return false;
        std::string have;
        if (it->is_string())
            have = it->get<std::string>();
        else if (it->is_number())
            have = Transcript::Number(it->get<double>());
        else
            have = it->dump();
        if (have == want) continue;
        // Numbers compare by value ("1" matches 1.0), when the whole wanted text is a number.
        if (!it->is_number()) return false;
        char* end = nullptr;
        double w = std::strtod(want.c_str(), &end);
        if (end == want.c_str() || *end != 0 || w != it->get<double>()) return false;
    }
    return true;
}

GameRun::GameRun(std::string program, const RunOptions& options)
    : program_(std::move(program)), options_(options) {
    // The transcript: JSON lines with game time, real time and frame in front.
    if (options_.transcript == "-") {
        out_ = &std::cout;
    } else if (!options_.transcript.empty()) {
        file_.open(options_.transcript, std::ios::binary | std::ios::trunc);
        if (!file_) {
            Fail(kExitUsage, "cannot write the transcript " + options_.transcript);
            return;
        }
        out_ = &file_;
    }
    if (out_) {
        std::ostream* out = out_;
        Transcript::SetSink([out](const TranscriptEvent& e) {
            const Time::State& t = Time::state();
            // Times to the microsecond.
            auto secs = [](Ticks s) {
                return Transcript::Number(std::round(s.seconds() * 1e6) / 1e6);
            };
            std::string line = "{\"t\":" + secs(t.time) + ",\"rt\":" + secs(t.realtime) +
                               ",\"frame\":" + std::to_string(t.frameCount) +
                               ",\"kind\":" + Transcript::Escape(e.kind());
            if (!e.fields().empty()) line += "," + e.fields();
            line += "}\n";
            *out << line;
        });
    }
    Transcript::SetTraceText(options_.traceText);
    if (!options_.until.empty())
        listener_ = Transcript::AddListener([this](const TranscriptEvent& e) {
            for (const UntilMatcher& m : options_.until)
                if (m.Matches(e)) matched_ = true;
        });
}

GameRun::~GameRun() {
    extensions_.clear();
    if (listener_ >= 0) Transcript::RemoveListener(listener_);
    if (out_) {
        out_->flush();
        Transcript::SetSink(nullptr);
    }
}

void GameRun::Fail(int code, const std::string& message) {
    if (code_ != kExitOk) return;  // the first fault is the one that stopped the run
    code_ = code;
    error_ = message;
    std::cerr << program_ << ": " << message << "\n";
}

bool GameRun::Start(Engine& engine, const std::string& exePath) {
    if (!ok()) return false;
    const RunOptions& o = options_;
    std::error_code ec;
    std::string assets = o.assets.empty() ? DefaultAssetsDir(exePath) : o.assets;
    if (!fs::is_directory(assets, ec)) {
        Fail(kExitFault, "assets folder not found: " + assets);
        return false;
    }
    // Sounds are made at build time into the build folder's assets/audio.
    fs::path exe = fs::weakly_canonical(fs::path(exePath), ec);
    Assets::SetRoots({assets, (exe.parent_path() / "assets").string()});

    std::string dataDir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
    fs::create_directories(dataDir, ec);
    if (ec) {
        Fail(kExitFault, "cannot create the data folder " + dataDir + ": " + ec.message());
        return false;
    }
    DataFolder::SetPath(dataDir);
    PlayerPrefs::OpenFile((fs::path(dataDir) / "prefs.sqlite3").string());
    Random::InitState(o.seed);
    Time::state().fixedDeltaTime = Ticks::Seconds(0.02);

    std::string error;
    if (!engine.scenes().LoadBuildTable(&error)) {
        Fail(kExitFault, error);
        return false;
    }
    // A first scene the build table does not have is a fault of the command line.
    if (!engine.scenes().Entry(o.scene)) {
        int count = engine.scenes().sceneCountInBuildSettings();
        Fail(kExitUsage, "--scene " + std::to_string(o.scene) + ": the build table " +
                             Assets::Resolve("scenes/build.json") + " has no index " +
                             std::to_string(o.scene) +
                             (count > 1    ? " (it has 0.." + std::to_string(count - 1) + ")"
                              : count == 1 ? " (it has 0 only)"
                                           : " (it is empty)"));
        return false;
    }
    for (auto& [k, v] : o.sets) PlayerPrefs::SetInt(k, v);
    for (auto& [k, v] : o.setStrings) PlayerPrefs::SetString(k, v);
    if (!engine.scenes().LoadNow(o.scene, &error)) {
        Fail(kExitFault, error);
        return false;
    }

    if (!o.watch.empty()) extensions_.push_back(MakePoseWatch(o.watch, o.watchEvery));
    for (auto& [opt, value] : o.extensions) {
        auto ext = opt->make(value, &error);
        if (!ext) {
            Fail(kExitFault, error);
            return false;
        }
        extensions_.push_back(std::move(ext));
    }
    for (auto& x : extensions_)
        if (!x->Start(&error)) {
            Fail(kExitFault, error);
            return false;
        }
    for (auto& x : extensions_) hasEnd_ = hasEnd_ || x->HasEnd();
    started_ = true;
    return true;
}

void GameRun::BeforeFrame() {
    for (auto& x : extensions_) x->BeforeFrame();
}

void GameRun::AfterFrame(Engine& engine) {
    for (auto& x : extensions_) x->AfterFrame();
    if (!engine.fatalError.empty()) {
        Fail(kExitFault, engine.fatalError);
    } else {
        for (auto& x : extensions_)
            if (std::string e = x->Error(); !e.empty()) {
                Fail(kExitFault, e);
                break;
            }
    }
    if (code_ != kExitOk) {
        stopped_ = true;
        return;
    }
    // A script whose last step quits the game has reached its end.
    if (hasEnd_) {
        bool all = true;
        for (auto& x : extensions_)
            if (x->HasEnd() && !x->Ended()) all = false;
        if (all) ended_ = true;
    }
    if (ended_ || engine.quitRequested) stopped_ = true;
}

int GameRun::Finish(Engine& engine, bool goalReached) {
    if (started_) engine.ApplicationQuit();
    if (code_ != kExitOk || !started_ || goalReached) return code_;
    if (!options_.until.empty() && !matched_) {
        std::cerr << program_ << ": --until never matched\n";
        code_ = kExitUnfinished;
    } else if (hasEnd_ && !ended_ && !matched_) {
        for (auto& x : extensions_)
            if (x->HasEnd() && !x->Ended())
                std::cerr << program_ << ": " << x->Unfinished() << "\n";
        code_ = kExitUnfinished;
    }
    return code_;
}

}  // namespace convoy
