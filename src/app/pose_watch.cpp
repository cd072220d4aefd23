#include "app/pose_watch.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "app/script_runner.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transcript.h"

namespace convoy {

bool ParseWatchList(const std::string& text, std::vector<std::string>* out, std::string* error) {
    std::vector<std::string> parts(1);
    int depth = 0;
    for (char c : text) {
        if (c == '[') ++depth;
        if (c == ']' && depth > 0) --depth;
        if (c == ',' && depth == 0)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    for (const std::string& p : parts) {
        if (p.empty()) {
            *error = "--watch: an empty entry in \"" + text + "\"";
            return false;
        }
        Selector sel;
        std::string e;
        if (!Selector::Parse(p, &sel, &e)) {
            *error = "--watch: " + e;
            return false;
        }
    }
    out->insert(out->end(), parts.begin(), parts.end());
    return true;
}

namespace {

// Rounded to 1/10000, without a negative zero.
std::string Rounded(double v) {
    double r = std::round(v * 1e4) / 1e4;
    char buf[48];
    auto end = std::to_chars(buf, buf + sizeof buf, r == 0 ? 0.0 : r, std::chars_format::fixed);
    return std::string(buf, end.ptr);
}

std::string Triple(const Vector3& v, bool angles) {
    std::string out = "[";
    for (int i = 0; i < 3; ++i) {
        double x = i == 0 ? v.x : i == 1 ? v.y : v.z;
        if (angles) {
            x = std::fmod(x, 360.0);
            if (x < 0) x += 360.0;
            if (std::round(x * 1e4) / 1e4 >= 360.0) x = 0;  // 359.99999 reads as 0
        }
        out += (i ? "," : "") + Rounded(x);
    }
    return out + "]";
}

class PoseWatch : public SimExtension {
  public:
    PoseWatch(std::vector<std::string> entries, double every)
        : every_(std::max(Ticks::Seconds(every), Ticks::Count(1))) {
        for (const std::string& e : entries) {
            Selector sel;
            std::string error;
            if (Selector::Parse(e, &sel, &error)) selectors_.push_back(std::move(sel));
        }
    }

    bool Start(std::string*) override {
        Report();
        return true;
    }

    void AfterFrame() override {
        if (Time::state().time >= next_) Report();
    }

  private:
    void Report() {
        const Ticks now = Time::state().time;
        for (const Selector& sel : selectors_) {
            GameObject* go = sel.Resolve();
            if (!go) continue;
            const Transform& t = go->transform();
            TranscriptEvent("pose")
                .Add("path", go->Path())
                .AddRaw("position", Triple(t.position(), false))
                .AddRaw("euler", Triple(t.eulerAngles(), true))
                .Emit();
        }
        // The next multiple of the interval after now (several passed in one long frame give
        // one report).
        next_ = Ticks::Count((now.count() / every_.count() + 1) * every_.count());
    }

    Ticks every_;
    Ticks next_;
    std::vector<Selector> selectors_;
};

}  // namespace

std::unique_ptr<SimExtension> MakePoseWatch(std::vector<std::string> entries, double every) {
    return std::make_unique<PoseWatch>(std::move(entries), every);
}

}  // namespace convoy
