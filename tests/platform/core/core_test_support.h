#pragma once
// Helpers shared by the engine runtime's tests: a log capture and a frame driver.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/transcript.h"

namespace convoy::test {

// Collects the debug log ("log" transcript events) while it lives.
class LogCapture {
  public:
    LogCapture() {
        id_ = Transcript::AddListener([this](const TranscriptEvent& e) {
            if (e.kind() == "log") lines.push_back(e.fields());
        });
    }
    ~LogCapture() { Transcript::RemoveListener(id_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The number of log lines that contain every one of the given pieces.
    int Count(std::initializer_list<std::string_view> pieces) const {
        int n = 0;
        for (const std::string& l : lines) {
            bool all = true;
            for (std::string_view p : pieces)
                if (l.find(p) == std::string::npos) all = false;
            if (all) ++n;
        }
        return n;
    }
    std::string All() const {
        std::string s;
        for (auto& l : lines) s += l + "\n";
        return s;
    }
    std::vector<std::string> lines;

  private:
    int id_ = -1;
};

inline std::string Fixture(std::string_view relative) {
    return std::string(CONVOY_SOURCE_DIR "/tests/fixtures/core/") + std::string(relative);
}

inline void Frames(Engine& engine, int n, double dt) {
    for (int i = 0; i < n; ++i) engine.Frame(dt);
}

}  // namespace convoy::test
