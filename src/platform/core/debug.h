#pragma once
// The debug log. Headless it goes to the transcript (kind "log"); in the window it also goes to
// stderr. Components report missing scene objects and components here and carry on.
#include <string_view>

namespace convoy {

struct Debug {
    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    // Also echo log lines to stderr (the window front end and tools turn this on).
    static void SetEcho(bool echo);
};

}  // namespace convoy
