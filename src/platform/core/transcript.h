#pragma once
// The transcript: one JSON object per thing the game did. The runner adds "t", "rt" and "frame"
// in front of each event's own fields. Without a sink events cost almost nothing.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace convoy {

class TranscriptEvent {
  public:
    explicit TranscriptEvent(std::string_view kind) : kind_(kind) {}
    TranscriptEvent& Add(std::string_view key, std::string_view text);
    TranscriptEvent& Add(std::string_view key, const char* text) {
        return Add(key, std::string_view(text));
    }
    TranscriptEvent& Add(std::string_view key, const std::string& text) {
        return Add(key, std::string_view(text));
    }
    TranscriptEvent& Add(std::string_view key, int value) {
        return Add(key, static_cast<int64_t>(value));
    }
    TranscriptEvent& Add(std::string_view key, int64_t value);
    TranscriptEvent& Add(std::string_view key, double value);
    TranscriptEvent& Add(std::string_view key, float value) {
        return Add(key, static_cast<double>(value));
    }
    TranscriptEvent& Add(std::string_view key, bool value);
    // A value that is already JSON text.
    TranscriptEvent& AddRaw(std::string_view key, std::string_view json);

    const std::string& kind() const { return kind_; }
    // The event's own fields, as the inside of a JSON object ("a":1,"b":"x"), possibly empty.
    const std::string& fields() const { return fields_; }
    void Emit() const;

  private:
    void Key(std::string_view key);
    std::string kind_;
    std::string fields_;
};

namespace Transcript {
using Sink = std::function<void(const TranscriptEvent&)>;
void SetSink(Sink sink);
bool Enabled();
inline void Emit(const TranscriptEvent& e) {
    e.Emit();
}
// Listeners see every event too (the script runner waits on them). Returns an id for removal.
int AddListener(Sink listener);
void RemoveListener(int id);
// With --trace-text, UI texts report each change ("text" events).
void SetTraceText(bool on);
bool TraceText();
std::string Escape(std::string_view text);  // JSON string literal with quotes
std::string Number(double value);           // shortest text that reads back the same value
}  // namespace Transcript

}  // namespace convoy
