#pragma once
// Helpers shared by the engine runtime's tests: a log capture and a frame driver.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "support/transcript_recorder.h"
#include "support/world.h"

namespace convoy::test {

// Collects the debug log ("log" transcript events) while it lives.
class LogCapture {
  public:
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

  private:
    support::TranscriptRecorder recorder_{support::TranscriptRecorder::Logs::Apart};

  public:
    std::vector<std::string>& lines = recorder_.logs;
};

inline std::string Fixture(std::string_view relative) {
    return std::string(CONVOY_SOURCE_DIR "/tests/fixtures/core/") + std::string(relative);
}

inline void Frames(Engine& engine, int n, double dt) {
    support::RunFrames(engine, n, dt);
}

}  // namespace convoy::test
