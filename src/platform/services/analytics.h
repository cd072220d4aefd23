#pragma once
// Analytics: named events with one string parameter ("LevelProgression", "Completed", "Level1")
// and custom events by name. Every event is written to the transcript (`analytics {event, param,
// value}`, `analytics_custom {name}`) and appended to the data folder's analytics.sqlite3 (table
// `events`), committed at once. Events are kept from the first one on, whether or not the
// service's default instance has been obtained yet: nothing the game reports is dropped.
//
// The dependency check runs asynchronously: its answer comes from the frame loop (the next
// frame), never from inside the call. It is Available when the analytics file can be opened and
// written in the data folder; otherwise it names the reason.
#include <functional>
#include <string>

namespace convoy {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,     // the analytics file is not a database
    UnavailableMissing,     // no data folder
    UnavailablePermission,  // the data folder cannot be written
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};

struct Analytics {
    static void Event(const std::string& name, const std::string& param, const std::string& value);
    static void CustomEvent(const std::string& name);

    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
    static const char* StatusName(DependencyStatus status);
    // Brings the service up (logs once); events are recorded either way.
    static void GetDefaultInstance();
    static bool instanceObtained();

    // The file events go to (empty without a data folder).
    static std::string FilePath();
    // Closes the file (the next event opens it again); tests use it to read the file.
    static void CloseFile();
};

}  // namespace convoy
