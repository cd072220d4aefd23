#include "app/runtime.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/pose_watch.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/scene_manager.h"
#include "platform/prefs/player_prefs.h"

#ifndef CONVOY_SOURCE_ASSETS
#define CONVOY_SOURCE_ASSETS ""
#endif

namespace convoy {

namespace fs = std::filesystem;

static bool ParseInt(const std::string& s, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtoll(s.c_str(), &end, 10);
    return end && *end == 0;
}

int ParseSharedOption(int argc, char** argv, int& i, RunOptions& o, std::string* error) {
    std::string a = argv[i];
    auto value = [&](std::string* v) {
        if (i + 1 >= argc) {
            *error = a + " needs a value";
            return false;
        }
        *v = argv[++i];
        return true;
    };
    std::string v;
    long long n = 0;
    if (a == "--data-dir") return value(&o.dataDir) ? 1 : -1;
    if (a == "--assets") return value(&o.assets) ? 1 : -1;
    if (a == "--transcript") return value(&o.transcript) ? 1 : -1;
    if (a == "--trace-text") {
        o.traceText = true;
        return 1;
    }
    if (a == "--seed" || a == "--fps" || a == "--scene") {
        if (!value(&v)) return -1;
        if (!ParseInt(v, n) || n < 0) {
            *error = a + " needs a whole number, got \"" + v + "\"";
            return -1;
        }
        if (a == "--seed") o.seed = uint64_t(n);
        if (a == "--fps") {
            if (n < 1 || n > 1000) {
                *error = "--fps must be 1..1000";
                return -1;
            }
            o.fps = int(n);
        }
        if (a == "--scene") o.scene = int(n);
        return 1;
    }
    if (a == "--seconds") {
        if (!value(&v)) return -1;
        char* end = nullptr;
        double s = std::strtod(v.c_str(), &end);
        if (!end || *end || s <= 0) {
            *error = "--seconds needs a positive number, got \"" + v + "\"";
            return -1;
        }
        o.seconds = s;
        return 1;
    }
    if (a == "--set" || a == "--set-string") {
        if (!value(&v)) return -1;
        auto eq = v.find('=');
        if (eq == std::string::npos || eq == 0) {
            *error = a + " needs KEY=VALUE, got \"" + v + "\"";
            return -1;
        }
        std::string key = v.substr(0, eq), val = v.substr(eq + 1);
        if (a == "--set") {
            if (!ParseInt(val, n) || n < INT32_MIN || n > INT32_MAX) {
                *error = "--set needs a 32-bit integer value: " + v;
                return -1;
            }
            o.sets.emplace_back(key, int(n));
        } else {
            o.setStrings.emplace_back(key, val);
        }
        return 1;
    }
    if (a == "--watch") {
        if (!value(&v)) return -1;
        return ParseWatchList(v, &o.watch, error) ? 1 : -1;
    }
    if (a == "--watch-every") {
        if (!value(&v)) return -1;
        char* end = nullptr;
        double s = std::strtod(v.c_str(), &end);
        if (v.empty() || !end || *end || !(s > 0) || !std::isfinite(s)) {
            *error = "--watch-every needs a positive number of seconds, got \"" + v + "\"";
            return -1;
        }
        o.watchEvery = s;
        return 1;
    }
    if (a == "--until") {
        if (!value(&v)) return -1;
        o.until.push_back(v);
        return 1;
    }
    if (a.rfind("--", 0) == 0) {
        for (const SimOption& opt : SimOptions()) {
            if (a != "--" + opt.name) continue;
            std::string val;
            if (opt.takesValue && !value(&val)) return -1;
            o.extensions.emplace_back(&opt, val);
            return 1;
        }
    }
    return 0;
}

std::string SharedUsage() {
    std::string s =
        "  --data-dir DIR        data folder (preferences, analytics)\n"
        "  --assets DIR          assets folder\n"
        "  --seed N              seed of the game's randomness (default 1)\n"
        "  --fps N               frames per second of the fixed frame step (default 60)\n"
        "  --scene INDEX         first scene (default 0)\n"
        "  --set KEY=INT         write an integer preference before the first scene\n"
        "  --set-string KEY=TEXT write a string preference before the first scene\n"
        "  --seconds S           bound of the run in real time (default 600)\n"
        "  --until KIND[:FIELD=VALUE]...  end the run at the first such transcript event\n"
        "  --transcript FILE|-   write the transcript (JSON lines)\n"
        "  --trace-text          also log every change of a UI text\n"
        "  --watch PATH[,PATH...]  report the pose of these objects (paths or @Type selectors)\n"
        "  --watch-every S       seconds of game time between pose reports (default 0.5)\n";
    for (const SimOption& opt : SimOptions())
        s += "  --" + opt.name + (opt.takesValue ? " VALUE" : "") + "  " + opt.help + "\n";
    return s;
}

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
    for (fs::path p : {exe.parent_path() / "assets", exe.parent_path() / "../share/convoy/assets"})
        if (fs::exists(p / "scenes/build.json", ec)) return p.string();
    return CONVOY_SOURCE_ASSETS;
}

bool StartRun(const RunOptions& o, const std::string& exePath, Engine& engine, std::string* error) {
    std::error_code ec;
    std::string assets = o.assets.empty() ? DefaultAssetsDir(exePath) : o.assets;
    if (!fs::is_directory(assets, ec)) {
        *error = "assets folder not found: " + assets;
        return false;
    }
    // Sounds are made at build time into the build folder's assets/audio.
    fs::path exe = fs::weakly_canonical(fs::path(exePath), ec);
    Assets::SetRoots({assets, (exe.parent_path() / "assets").string()});

    std::string dataDir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
    fs::create_directories(dataDir, ec);
    if (ec) {
        *error = "cannot create the data folder " + dataDir + ": " + ec.message();
        return false;
    }
    DataFolder::SetPath(dataDir);
    PlayerPrefs::OpenFile((fs::path(dataDir) / "prefs.sqlite3").string());
    Random::InitState(o.seed);
    Time::state().fixedDeltaTime = Ticks::Seconds(0.02);

    if (!engine.scenes().LoadBuildTable(error)) return false;
    for (auto& [k, v] : o.sets) PlayerPrefs::SetInt(k, v);
    for (auto& [k, v] : o.setStrings) PlayerPrefs::SetString(k, v);
    return engine.scenes().LoadNow(o.scene, error);
}

bool MakeExtensions(const RunOptions& o, std::vector<std::unique_ptr<SimExtension>>* out,
                    std::string* error) {
    if (!o.watch.empty()) out->push_back(MakePoseWatch(o.watch, o.watchEvery));
    for (auto& [opt, value] : o.extensions) {
        auto ext = opt->make(value, error);
        if (!ext) return false;
        out->push_back(std::move(ext));
    }
    return true;
}

}  // namespace convoy
