#pragma once
// What the game said in the transcript while a test watched: every event with the game and real
// time it came at, kept from construction to destruction, and ways to count and find them.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/time.h"
#include "platform/core/transcript.h"

namespace convoy::support {

struct RecordedEvent {
    std::string kind;
    std::string fields;  // the inside of the JSON object: "a":1,"b":"x"
    double t = 0;        // game time
    double rt = 0;       // real time since start-up
    bool Has(std::string_view text) const { return fields.find(text) != std::string::npos; }
    // "kind fields", the way a test lists what happened.
    std::string Line() const { return kind + " " + fields; }
};

class TranscriptRecorder {
  public:
    // Where the debug log goes: kept among the other events, or apart in `logs` (its fields).
    enum class Logs { Among, Apart };

    explicit TranscriptRecorder(Logs logs = Logs::Among) {
        listener_ = Transcript::AddListener([this, logs](const TranscriptEvent& e) {
            if (logs == Logs::Apart && e.kind() == "log")
                this->logs.push_back(e.fields());
            else
                events.push_back({e.kind(), e.fields(), Time::state().time.seconds(),
                                  Time::state().realtime.seconds()});
        });
    }
    ~TranscriptRecorder() { Transcript::RemoveListener(listener_); }
    TranscriptRecorder(const TranscriptRecorder&) = delete;
    TranscriptRecorder& operator=(const TranscriptRecorder&) = delete;

    // The events of a kind whose fields contain `needle` ("" for all of that kind).
    std::vector<RecordedEvent> Of(std::string_view kind, std::string_view needle = "") const {
        std::vector<RecordedEvent> out;
        for (const RecordedEvent& e : events)
            if (e.kind == kind && e.Has(needle)) out.push_back(e);
        return out;
    }
    // Just their fields.
    std::vector<std::string> Fields(std::string_view kind, std::string_view needle = "") const {
        std::vector<std::string> out;
        for (const RecordedEvent& e : events)
            if (e.kind == kind && e.Has(needle)) out.push_back(e.fields);
        return out;
    }
    int Count(std::string_view kind, std::string_view needle = "") const {
        int n = 0;
        for (const RecordedEvent& e : events) n += e.kind == kind && e.Has(needle);
        return n;
    }
    // The first such event, or nullptr.
    const RecordedEvent* First(std::string_view kind, std::string_view needle = "") const {
        for (const RecordedEvent& e : events)
            if (e.kind == kind && e.Has(needle)) return &e;
        return nullptr;
    }
    // Every event but the log whose kind starts with `prefix`, as "kind fields" lines.
    std::vector<std::string> Lines(std::string_view prefix = "") const {
        std::vector<std::string> out;
        for (const RecordedEvent& e : events)
            if (e.kind != "log" && std::string_view(e.kind).substr(0, prefix.size()) == prefix)
                out.push_back(e.Line());
        return out;
    }
    void Clear() {
        events.clear();
        logs.clear();
    }

    std::vector<RecordedEvent> events;
    std::vector<std::string> logs;  // with Logs::Apart

  private:
    int listener_ = -1;
};

}  // namespace convoy::support
