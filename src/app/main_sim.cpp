// convoy-sim: the game headless, with a fixed frame step, seeded randomness, scripted input and
// a transcript of everything the game did.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/describe.h"
#include "app/runtime.h"
#include "platform/core/engine.h"
#include "platform/core/transcript.h"

using namespace convoy;

namespace {

void Usage(std::ostream& out) {
    out << "usage: convoy-sim [options]\n"
        << "       convoy-sim --describe [TYPE]   the component reference (every type, or one)\n"
        << SharedUsage();
}

// --until KIND[:FIELD=VALUE]...
struct UntilMatcher {
    std::string kind;
    std::vector<std::pair<std::string, std::string>> fields;

    static bool Parse(const std::string& text, UntilMatcher* m, std::string* error) {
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
                m->fields.emplace_back(part.substr(0, eq), part.substr(eq + 1));
            }
            if (colon == std::string::npos) break;
            start = colon + 1;
        }
        return true;
    }

    bool Matches(const TranscriptEvent& e) const {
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
            if (have != want) {
                // Numbers compare by value ("1" matches 1.0).
                char* end = nullptr;
                double w = std::strtod(want.c_str(), &end);
                if (!(it->is_number() && end && *end == 0 && w == it->get<double>())) return false;
            }
        }
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    RunOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            Usage(std::cout);
            return 0;
        }
        if (a == "--describe") {
            const std::string type = i + 1 < argc ? argv[i + 1] : "";
            std::string text, error;
            if (!DescribeTypes(type, &text, &error)) {
                std::cerr << "convoy-sim: --describe: " << error << "\n";
                return 2;
            }
            std::cout << text;
            return 0;
        }
        std::string error;
        int r = ParseSharedOption(argc, argv, i, o, &error);
        if (r < 0) {
            std::cerr << "convoy-sim: " << error << "\n";
            return 2;
        }
        if (r == 0) {
            std::cerr << "convoy-sim: unknown option " << a << "\n";
            Usage(std::cerr);
            return 2;
        }
    }
    std::vector<UntilMatcher> until;
    for (auto& u : o.until) {
        UntilMatcher m;
        std::string error;
        if (!UntilMatcher::Parse(u, &m, &error)) {
            std::cerr << "convoy-sim: " << error << "\n";
            return 2;
        }
        until.push_back(m);
    }

    // The transcript: JSON lines with game time, real time and frame in front.
    std::ofstream file;
    std::ostream* out = nullptr;
    if (o.transcript == "-") {
        out = &std::cout;
    } else if (!o.transcript.empty()) {
        file.open(o.transcript, std::ios::binary | std::ios::trunc);
        if (!file) {
            std::cerr << "convoy-sim: cannot write the transcript " << o.transcript << "\n";
            return 2;
        }
        out = &file;
    }
    if (out) {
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
    Transcript::SetTraceText(o.traceText);
    bool matched = false;
    int listener = -1;
    if (!until.empty())
        listener = Transcript::AddListener([&](const TranscriptEvent& e) {
            for (auto& m : until)
                if (m.Matches(e)) matched = true;
        });

    int code = 0;
    {
        Engine engine;
        std::string error;
        if (!StartRun(o, argv[0], engine, &error)) {
            std::cerr << "convoy-sim: " << error << "\n";
            if (out) out->flush();
            return 1;
        }
        std::vector<std::unique_ptr<SimExtension>> extensions;
        if (!MakeExtensions(o, &extensions, &error)) {
            std::cerr << "convoy-sim: " << error << "\n";
            return 1;
        }
        for (auto& x : extensions)
            if (!x->Start(&error)) {
                std::cerr << "convoy-sim: " << error << "\n";
                return 1;
            }
        SteadyFrames steps(o.fps);
        const int64_t maxFrames = int64_t(o.seconds * o.fps + 0.5);
        bool hasEnd = false;
        for (auto& x : extensions) hasEnd = hasEnd || x->HasEnd();
        bool ended = false;
        for (int64_t f = 0; f < maxFrames && !matched; ++f) {
            for (auto& x : extensions) x->BeforeFrame();
            engine.Frame(steps.Next());
            for (auto& x : extensions) x->AfterFrame();
            if (!engine.fatalError.empty()) {
                std::cerr << "convoy-sim: " << engine.fatalError << "\n";
                code = 1;
                break;
            }
            std::string extError;
            for (auto& x : extensions)
                if (extError.empty()) extError = x->Error();
            if (!extError.empty()) {
                std::cerr << "convoy-sim: " << extError << "\n";
                code = 1;
                break;
            }
            // A script whose last step quits the game has reached its end.
            if (hasEnd) {
                bool all = true;
                for (auto& x : extensions)
                    if (x->HasEnd() && !x->Ended()) all = false;
                if (all) {
                    ended = true;
                    break;
                }
            }
            if (engine.quitRequested) break;
        }
        engine.ApplicationQuit();
        if (code == 0) {
            if (!until.empty() && !matched) {
                std::cerr << "convoy-sim: --until never matched\n";
                code = 3;
            } else if (hasEnd && !ended && !matched) {
                for (auto& x : extensions)
                    if (x->HasEnd() && !x->Ended())
                        std::cerr << "convoy-sim: " << x->Unfinished() << "\n";
                code = 3;
            }
        }
    }
    if (listener >= 0) Transcript::RemoveListener(listener);
    if (out) out->flush();
    Transcript::SetSink(nullptr);
    return code;
}
