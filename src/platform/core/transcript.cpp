#include "platform/core/transcript.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <vector>

#include "platform/core/debug.h"

namespace convoy {

namespace {
struct TranscriptState {
    Transcript::Sink sink;
    std::vector<std::pair<int, Transcript::Sink>> listeners;
    int nextId = 1;
    bool echo = false;
};
// Created on first use, so events may be emitted even while other static objects are still being
// set up.
TranscriptState& St() {
    static TranscriptState s;
    return s;
}
}  // namespace

std::string Transcript::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (unsigned char ch : text) {
        switch (ch) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (ch < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", ch);
                    out += buf;
                } else {
                    out += char(ch);
                }
        }
    }
    out += '"';
    return out;
}

std::string Transcript::Number(double value) {
    // JSON has no text for infinity or NaN.
    if (!std::isfinite(value)) return "null";
    // Also catches negative zero, which would otherwise be able to print with a sign.
    if (value == 0) return "0";
    char buf[64];
    // Whole numbers are written as plain digits: 100000 stays "100000", where the shortest
    // floating form would be "1e+05". The limit keeps the cast well inside long long.
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
        return std::string(buf, r.ptr);
    }
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

// Keys are not checked for repeats, so adding one twice writes it twice.
void TranscriptEvent::Key(std::string_view key) {
    if (!fields_.empty()) fields_ += ',';
    fields_ += Transcript::Escape(key);
    fields_ += ':';
}
TranscriptEvent& TranscriptEvent::Add(std::string_view key, std::string_view text) {
    Key(key);
    fields_ += Transcript::Escape(text);
    return *this;
}
TranscriptEvent& TranscriptEvent::Add(std::string_view key, int64_t value) {
    Key(key);
    fields_ += std::to_string(value);
    return *this;
}
TranscriptEvent& TranscriptEvent::Add(std::string_view key, double value) {
    Key(key);
    fields_ += Transcript::Number(value);
    return *this;
}
TranscriptEvent& TranscriptEvent::Add(std::string_view key, bool value) {
    Key(key);
    fields_ += value ? "true" : "false";
    return *this;
}
// The text goes in unescaped, so malformed JSON here spoils the whole event.
TranscriptEvent& TranscriptEvent::AddRaw(std::string_view key, std::string_view json) {
    Key(key);
    fields_ += json;
    return *this;
}

void TranscriptEvent::Emit() const {
    auto& s = St();
    if (s.sink) s.sink(*this);
    if (!s.listeners.empty()) {
        // Because of the copy, a listener removed during delivery may still receive this event,
        // and one added during it starts with the next.
        auto copy = s.listeners;  // a listener may remove itself
        for (auto& [id, l] : copy) l(*this);
    }
}

static bool g_traceText = false;
void Transcript::SetTraceText(bool on) {
    g_traceText = on;
}
bool Transcript::TraceText() {
    return g_traceText;
}

void Transcript::SetSink(Sink sink) {
    St().sink = std::move(sink);
}
bool Transcript::Enabled() {
    return bool(St().sink) || !St().listeners.empty();
}
int Transcript::AddListener(Sink listener) {
    int id = St().nextId++;
    St().listeners.emplace_back(id, std::move(listener));
    return id;
}
void Transcript::RemoveListener(int id) {
    auto& l = St().listeners;
    for (auto it = l.begin(); it != l.end(); ++it)
        if (it->first == id) {
            l.erase(it);
            return;
        }
}

static void LogLine(const char* level, std::string_view text) {
    TranscriptEvent("log").Add("level", level).Add("text", text).Emit();
    if (St().echo) std::cerr << "[" << level << "] " << text << "\n";
}

void Debug::Log(std::string_view text) {
    LogLine("info", text);
}
void Debug::LogWarning(std::string_view text) {
    LogLine("warning", text);
}
void Debug::LogError(std::string_view text) {
    LogLine("error", text);
}
void Debug::SetEcho(bool echo) {
    St().echo = echo;
}

}  // namespace convoy
