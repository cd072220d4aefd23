#include "platform/services/analytics.h"

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/transcript.h"

namespace convoy {

namespace fs = std::filesystem;

namespace {

struct Store {
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    std::string path;
    bool instance = false;

    // The statement is finalized first because sqlite3_close refuses, with SQLITE_BUSY, a
    // connection that still has live statements. Resetting the pointers makes repeated calls
    // harmless, which Open and the destructor rely on.
    void Close() {
        if (insert) sqlite3_finalize(insert);
        if (db) sqlite3_close(db);
        insert = nullptr;
        db = nullptr;
        path.clear();
    }
    ~Store() { Close(); }

    // Opens (or creates) the file; the status says why not.
    DependencyStatus Open(const std::string& file, std::string* reason) {
        Close();
        std::error_code ec;
        fs::create_directories(fs::path(file).parent_path(), ec);
        if (ec) {
            *reason =
                "cannot create " + fs::path(file).parent_path().string() + ": " + ec.message();
            return DependencyStatus::UnavailablePermission;
        }
        // SQLite usually hands back a handle even when opening fails. The error text comes from
        // it, and it still has to be closed.
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            *reason = "cannot open " + file + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
            Close();
            return DependencyStatus::UnavailablePermission;
        }
        sqlite3_busy_timeout(db, 1000);
        // SQLite reads the file's contents lazily, so a file that is not a database normally
        // passes the open above and fails at this first statement.
        int rc = sqlite3_exec(db,
                              "CREATE TABLE IF NOT EXISTS events ("
                              " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                              " time REAL NOT NULL,"  // real time of the run, seconds
                              " kind TEXT NOT NULL,"  // 'event' or 'custom'
                              " name TEXT NOT NULL,"
                              " param TEXT,"
                              " value TEXT)",
                              nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v2(
                db,
                "INSERT INTO events (time, kind, name, param, value) VALUES (?1, ?2, ?3, ?4, ?5)",
                -1, &insert, nullptr);
        // The message belongs to the connection, so it is copied into reason before Close. Only
        // the invalid status makes Ensure move a file aside; a lock that outlasts the busy timeout
        // ends as UnavailableOther and leaves the file in place.
        if (rc != SQLITE_OK) {
            *reason = file + ": " + sqlite3_errmsg(db);
            DependencyStatus s =
                (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT) ? DependencyStatus::UnavailableInvalid
                : (rc == SQLITE_READONLY || rc == SQLITE_CANTOPEN || rc == SQLITE_PERM)
                    ? DependencyStatus::UnavailablePermission
                    : DependencyStatus::UnavailableOther;
            Close();
            return s;
        }
        path = file;
        return DependencyStatus::Available;
    }

    // The file of the current data folder, opened on demand. A bad file is moved aside (kept) and
    // a fresh one started; the reason is logged once per file.
    bool Ensure() {
        const std::string& folder = DataFolder::Path();
        if (folder.empty()) return false;
        std::string file = (fs::path(folder) / "analytics.sqlite3").string();
        // Fast path for every event after the first. If the folder changes from a to b, the stored
        // a/analytics.sqlite3 no longer matches, and Open closes the old connection before opening
        // the new file.
        if (db && path == file) return true;
        std::string reason;
        DependencyStatus s = Open(file, &reason);
        if (s == DependencyStatus::UnavailableInvalid) {
            std::string aside;
            // Takes the first unused suffix: with .corrupt-1 already there, the file becomes
            // .corrupt-2.
            for (int n = 1; n < 1000; ++n) {
                aside = file + ".corrupt-" + std::to_string(n);
                if (!fs::exists(aside)) break;
            }
            std::error_code ec;
            fs::rename(file, aside, ec);
            if (!ec) {
                Debug::LogWarning("Analytics: " + reason + "; moved aside to " + aside);
                // The old name is free now, so this creates a new database. Had the rename failed,
                // the invalid status would stand and be logged below.
                s = Open(file, &reason);
            }
        }
        if (s != DependencyStatus::Available) {
            if (failedFor != file) Debug::LogError("Analytics: " + reason);
            failedFor = file;
            return false;
        }
        // Forgetting the failure after a success lets a later failure of the same file be logged
        // again.
        failedFor.clear();
        return true;
    }

    void Write(const char* kind, const std::string& name, const std::string* param,
               const std::string* value) {
        if (!Ensure()) return;
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
        sqlite3_bind_double(insert, 1, Time::state().realtime.seconds());
        sqlite3_bind_text(insert, 2, kind, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, name.data(), int(name.size()), SQLITE_TRANSIENT);
        if (param)
            sqlite3_bind_text(insert, 4, param->data(), int(param->size()), SQLITE_TRANSIENT);
        if (value)
            sqlite3_bind_text(insert, 5, value->data(), int(value->size()), SQLITE_TRANSIENT);
        if (sqlite3_step(insert) != SQLITE_DONE)
            Debug::LogError(std::string("Analytics: ") + sqlite3_errmsg(db));
        sqlite3_reset(insert);
    }
    std::string failedFor;
};

// Built at first use, so it does not depend on the order of static initialization; its destructor
// closes the file at exit.
Store& S() {
    static Store s;
    return s;
}

// Answers dependency checks from the frame loop.
class AnalyticsSystem : public EngineSystem {
  public:
    AnalyticsSystem() { S().instance = false; }  // a new run brings the service up anew
    void AfterUpdate() override {
        if (checks.empty()) return;
        // The list is taken out before any callback runs, so a callback may ask for another check:
        // it lands in the emptied list and is answered on the next pass.
        auto due = std::move(checks);
        checks.clear();
        for (auto& done : due) {
            DependencyStatus status = DependencyStatus::UnavailableMissing;
            if (!DataFolder::Path().empty()) {
                std::string reason;
                status = S().Ensure() ? DependencyStatus::Available : Probe(&reason);
            }
            done(status);
        }
    }
    // Uses its own Store, so the shared one is untouched and no file is moved aside; the scratch
    // connection closes on return.
    static DependencyStatus Probe(std::string* reason) {
        // Ensure failed: open a scratch connection to learn why.
        Store probe;
        return probe.Open((fs::path(DataFolder::Path()) / "analytics.sqlite3").string(), reason);
    }
    std::vector<std::function<void(DependencyStatus)>> checks;
};
[[maybe_unused]] const bool registered = [] {
    Engine::RegisterSystemFactory([] { return std::make_unique<AnalyticsSystem>(); });
    return true;
}();

}  // namespace

void Analytics::Event(const std::string& name, const std::string& param, const std::string& value) {
    TranscriptEvent("analytics").Add("event", name).Add("param", param).Add("value", value).Emit();
    S().Write("event", name, &param, &value);
}

void Analytics::CustomEvent(const std::string& name) {
    TranscriptEvent("analytics_custom").Add("name", name).Emit();
    S().Write("custom", name, nullptr, nullptr);
}

// An empty callback is ignored. Without a running engine the problem is logged and done is never
// called, so callers must not wait for an answer in that case.
void Analytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    if (!done) return;
    Engine* e = Engine::CurrentOrNull();
    auto* sys = e ? e->GetSystem<AnalyticsSystem>() : nullptr;
    if (!sys) {
        Debug::LogError("Analytics: the dependency check needs a running engine");
        return;
    }
    sys->checks.push_back(std::move(done));
}

const char* Analytics::StatusName(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "UnavailableOther";
}

void Analytics::GetDefaultInstance() {
    if (S().instance) return;
    // Set before the file is tried and kept even if that fails; later events try to open it again.
    S().instance = true;
    S().Ensure();
}
bool Analytics::instanceObtained() {
    return S().instance;
}

std::string Analytics::FilePath() {
    const std::string& folder = DataFolder::Path();
    return folder.empty() ? std::string() : (fs::path(folder) / "analytics.sqlite3").string();
}
void Analytics::CloseFile() {
    S().Close();
}

}  // namespace convoy
