#include "platform/prefs/player_prefs.h"

#include <fcntl.h>  // AT_FDCWD
#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/core/debug.h"
#include "platform/core/transcript.h"

namespace convoy {

// Durability. Every write runs as its own autocommit transaction with synchronous=FULL, so
// SQLite has handed the change to the operating system (and flushed it to the disk) before the
// call returns: a write that returned survives the game being killed, and a power cut too. A
// transaction cut short by a kill leaves a hot rollback journal that SQLite plays back on the
// next open, so the file is always one of the committed states, never a half write.
//
// The rollback journal (journal_mode=DELETE) rather than WAL: with WAL a committed value may live
// only in "<file>-wal" until a checkpoint, so the file alone is not the whole store — copying or
// moving prefs.sqlite3 on its own (a backup, a corrupt file put aside) would lose the newest
// values. With DELETE the file alone is the store once a write returns. WAL's faster commits do
// not matter here: preferences are written a few times per level, not per frame.

enum class PrefsStore::Outcome {
    Ok,            // the file is open and ours
    ReadOnly,      // the file is sound but cannot be written
    Unavailable,   // the file cannot be used now (locked, no memory, read-only and to be recovered)
    CannotCreate,  // there was no file and none can be made
    Corrupt,       // the file is there but is not a sound preferences store
};

namespace {

constexpr const char* kKindInt = "int";
constexpr const char* kKindString = "string";
constexpr const char* kKindFloat = "float";

constexpr const char* kCreateSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT NOT NULL PRIMARY KEY,"
    " kind TEXT NOT NULL CHECK (kind IN ('int', 'string', 'float')),"
    " value NOT NULL"
    ") WITHOUT ROWID";

// How long a write waits for another process that holds the file (a second game instance).
constexpr int kBusyTimeoutMs = 2000;

std::function<void(const std::string&)>& LogHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

void Warn(const std::string& line) {
    Debug::LogWarning(line);
    if (LogHook()) LogHook()(line);
}

void Error(const std::string& line) {
    Debug::LogError(line);
    if (LogHook()) LogHook()(line);
}

// SQLite messages may span lines; a log entry is one line.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

std::string Message(sqlite3* db, int rc) {
    return OneLine(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The name handed to SQLite. Its build reads "file:..." as a URI and ":memory:" as no file at all;
// a relative path that looks like either is made explicit so it always names a file.
std::string SqliteName(const std::string& path) {
    if (!path.empty() && path[0] != '/' &&
        (path[0] == ':' || std::string_view(path).substr(0, 5) == "file:")) {
        return "./" + path;
    }
    return path;
}

// Renames from to to unless to exists. Returns 0 or an errno value (EEXIST when to is taken).
int RenameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // The file system cannot rename without replacing: check first, then rename.
    if (Exists(to)) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Moves a bad store to "<path>.corrupt-<n>", n the first number free. SQLite has already played
// back or discarded a rollback journal while checking the file; what is still beside it (the
// write-ahead log of a file written elsewhere in WAL mode) belongs to it and moves along, as the
// fresh store must not pick it up.
std::optional<std::string> MoveAside(const std::string& path, std::string& error) {
    static constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};
    for (int n = 1; n < 100000; ++n) {
        std::string aside = path + ".corrupt-" + std::to_string(n);
        bool taken = false;
        for (const char* suffix : kCompanions) taken = taken || Exists(aside + suffix);
        if (taken) continue;
        int err = RenameNoReplace(path, aside);
        if (err == EEXIST) continue;
        if (err != 0) {
            error = std::strerror(err);
            return std::nullopt;
        }
        for (const char* suffix : kCompanions) {
            if (!Exists(path + suffix)) continue;
            err = RenameNoReplace(path + suffix, aside + suffix);
            if (err != 0) {
                error = "could not move " + path + suffix + ": " + std::strerror(err);
                return std::nullopt;
            }
        }
        return aside;
    }
    error = "no free name to keep it under";
    return std::nullopt;
}

// Runs a statement to its end, ignoring rows. Returns the first failing code or SQLITE_OK.
int Run(sqlite3* db, const char* sql, std::string* firstText = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return rc;
    }
    bool first = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (first && firstText) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            *firstText = text ? reinterpret_cast<const char*>(text) : "";
        }
        first = false;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

enum class Schema { Empty, Ours, Foreign };

// An empty database becomes a store; one holding a prefs table of our shape is one; anything
// else is some other file and is not written into.
Schema CheckSchema(sqlite3* db, int& rc) {
    std::string count;
    rc = Run(db, "SELECT count(*) FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'", &count);
    if (rc != SQLITE_OK) return Schema::Foreign;
    if (count == "0") return Schema::Empty;

    struct Column {
        const char* name;
        const char* type;
        int notNull;
        int pk;
    };
    static constexpr Column kExpected[] = {
        {"key", "TEXT", 1, 1}, {"kind", "TEXT", 1, 0}, {"value", "", 1, 0}};
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return Schema::Foreign;
    }
    size_t index = 0;
    bool same = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (index >= std::size(kExpected)) {
            same = false;
            continue;
        }
        const Column& want = kExpected[index++];
        auto text = [&](int col) {
            const unsigned char* t = sqlite3_column_text(stmt, col);
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        };
        same = same && text(1) == want.name && sqlite3_stricmp(text(2).c_str(), want.type) == 0 &&
               sqlite3_column_int(stmt, 3) == want.notNull &&
               sqlite3_column_int(stmt, 5) == want.pk;
    }
    sqlite3_finalize(stmt);
    rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    return rc == SQLITE_OK && same && index == std::size(kExpected) ? Schema::Ours
                                                                    : Schema::Foreign;
}

struct Stored {
    std::string kind;
    int type = SQLITE_NULL;  // the value's storage class
    long long number = 0;
    std::string text;
};

void BindKey(sqlite3_stmt* stmt, const std::string& key) {
    sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

std::string ColumnText(sqlite3_stmt* stmt, int col) {
    const unsigned char* text = sqlite3_column_text(stmt, col);
    return std::string(text ? reinterpret_cast<const char*>(text) : "",
                       static_cast<size_t>(sqlite3_column_bytes(stmt, col)));
}

std::optional<Stored> Find(sqlite3_stmt* get, const std::string& key) {
    if (!get) return std::nullopt;
    BindKey(get, key);
    std::optional<Stored> found;
    int rc = sqlite3_step(get);
    if (rc == SQLITE_ROW) {
        found.emplace();
        found->kind = ColumnText(get, 0);
        found->type = sqlite3_column_type(get, 1);
        if (found->type == SQLITE_INTEGER) {
            found->number = sqlite3_column_int64(get, 1);
        } else {
            found->text = ColumnText(get, 1);
        }
    } else if (rc != SQLITE_DONE) {
        Error("Could not read preference '" + key + "': " + Message(sqlite3_db_handle(get), rc));
    }
    sqlite3_reset(get);
    sqlite3_clear_bindings(get);
    return found;
}

// The shortest text that reads back as the same float ("0.1", "1e+20", "-inf", "nan").
std::string FloatText(float value) {
    char buf[32];
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

}  // namespace

PrefsStore::PrefsStore() {
    OpenMemory();
}

PrefsStore::~PrefsStore() {
    CloseDb();
}

void PrefsStore::SetLogHook(std::function<void(const std::string&)> hook) {
    LogHook() = std::move(hook);
}

bool PrefsStore::Open(const std::string& path) {
    CloseDb();
    path_.clear();
    if (path.empty()) {
        OpenMemory();
        Warn("Preferences: no file given; changes will not be saved");
        return false;
    }
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ignored;  // a folder that cannot be made shows up as a file that cannot
        std::filesystem::create_directories(parent, ignored);
    }

    const std::string quoted = "'" + path + "'";
    std::string reason;
    switch (TryOpen(path, Exists(path), reason)) {
        case Outcome::Ok:
            path_ = path;
            return true;
        case Outcome::ReadOnly: {
            // Keep playing with the player's values, copied into memory.
            sqlite3* file = db_;
            db_ = nullptr;
            bool copied = false;
            if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                nullptr) == SQLITE_OK) {
                if (sqlite3_backup* backup = sqlite3_backup_init(db_, "main", file, "main")) {
                    copied = sqlite3_backup_step(backup, -1) == SQLITE_DONE;
                    sqlite3_backup_finish(backup);
                }
            }
            sqlite3_close_v2(file);
            if (!copied || !EnsureSchema() || !Prepare()) {
                copied = false;
                OpenMemory();
            }
            Warn("Preferences file " + quoted + " is read-only; " +
                 (copied ? "its values are used but changes will not be saved"
                         : "its values could not be read and changes will not be saved"));
            return false;
        }
        case Outcome::Unavailable:
        case Outcome::CannotCreate:
            CloseDb();
            OpenMemory();
            Warn("Preferences file " + quoted + " cannot be used (" + reason +
                 "); changes will not be saved");
            return false;
        case Outcome::Corrupt:
            break;
    }

    CloseDb();
    std::string moveError;
    std::optional<std::string> aside = MoveAside(path, moveError);
    if (!aside) {
        OpenMemory();
        Warn("Preferences file " + quoted + " is unreadable or corrupt (" + reason +
             ") and could not be moved aside (" + moveError + "); changes will not be saved");
        return false;
    }
    std::string freshReason;
    if (TryOpen(path, false, freshReason) == Outcome::Ok) {
        path_ = path;
        Warn("Preferences file " + quoted + " was unreadable or corrupt (" + reason +
             "); kept it as '" + *aside + "' and started a fresh store");
        return true;
    }
    CloseDb();
    OpenMemory();
    Warn("Preferences file " + quoted + " was unreadable or corrupt (" + reason +
         "); kept it as '" + *aside + "' but a fresh store could not be made (" + freshReason +
         "); changes will not be saved");
    return false;
}

PrefsStore::Outcome PrefsStore::TryOpen(const std::string& path, bool existed,
                                        std::string& reason) {
    auto fail = [&](int rc) {
        reason = Message(db_, rc);
        switch (rc & 0xff) {
            case SQLITE_BUSY:
            case SQLITE_LOCKED:
            case SQLITE_NOMEM:
            case SQLITE_READONLY:  // e.g. a read-only file with a journal still to play back
                return Outcome::Unavailable;
            default:
                return existed ? Outcome::Corrupt : Outcome::CannotCreate;
        }
    };

    int rc = sqlite3_open_v2(SqliteName(path).c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // A file that is not SQLite fails here already (SQLITE_NOTADB); a damaged one reports what
    // is wrong in the check's first row.
    std::string check;
    rc = Run(db_, "PRAGMA quick_check(1)", &check);
    if (rc != SQLITE_OK) return fail(rc);
    if (check != "ok") {
        reason = "integrity check: " + OneLine(check);
        return Outcome::Corrupt;
    }
    if (CheckSchema(db_, rc) == Schema::Foreign) {
        if (rc != SQLITE_OK) return fail(rc);
        reason = "not a preferences store";
        return Outcome::Corrupt;
    }
    if (sqlite3_db_readonly(db_, "main") == 1) return Outcome::ReadOnly;

    rc = Run(db_, "PRAGMA journal_mode=DELETE");
    if (rc == SQLITE_OK) rc = Run(db_, "PRAGMA synchronous=FULL");
    if (rc != SQLITE_OK) return fail(rc);
    if (!EnsureSchema() || !Prepare()) return fail(sqlite3_errcode(db_));
    return Outcome::Ok;
}

void PrefsStore::OpenMemory() {
    CloseDb();
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK ||
        !EnsureSchema() || !Prepare()) {
        Error("Preferences: could not make an in-memory store: " + Message(db_, SQLITE_NOMEM));
        CloseDb();
    }
}

bool PrefsStore::EnsureSchema() {
    return Run(db_, kCreateSchema) == SQLITE_OK;
}

bool PrefsStore::Prepare() {
    auto prepare = [&](const char* sql, sqlite3_stmt*& stmt) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) ==
               SQLITE_OK;
    };
    return prepare("SELECT kind, value FROM prefs WHERE key = ?1", get_) &&
           prepare("INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", set_) &&
           prepare("DELETE FROM prefs WHERE key = ?1", delete_) &&
           prepare("SELECT key FROM prefs ORDER BY key", keys_) &&
           prepare("DELETE FROM prefs", deleteAll_);
}

void PrefsStore::CloseDb() {
    for (sqlite3_stmt** stmt : {&get_, &set_, &delete_, &keys_, &deleteAll_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void PrefsStore::Close() {
    CloseDb();
    path_.clear();
    OpenMemory();
}

void PrefsStore::Write(const std::string& key, const char* kind, long long number,
                       const std::string* text) {
    if (!set_) {
        Error("Could not save preference '" + key + "': no store");
        return;
    }
    BindKey(set_, key);
    sqlite3_bind_text(set_, 2, kind, -1, SQLITE_STATIC);
    if (text) {
        sqlite3_bind_text64(set_, 3, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    } else {
        sqlite3_bind_int64(set_, 3, number);
    }
    int rc = sqlite3_step(set_);
    if (rc != SQLITE_DONE) Error("Could not save preference '" + key + "': " + Message(db_, rc));
    sqlite3_reset(set_);
    sqlite3_clear_bindings(set_);
}

int PrefsStore::GetInt(const std::string& key, int defaultValue) const {
    std::optional<Stored> found = Find(get_, key);
    if (!found || found->kind != kKindInt || found->type != SQLITE_INTEGER) return defaultValue;
    if (found->number < std::numeric_limits<int>::min() ||
        found->number > std::numeric_limits<int>::max()) {
        return defaultValue;  // not a value this store wrote
    }
    return static_cast<int>(found->number);
}

void PrefsStore::SetInt(const std::string& key, int value) {
    Write(key, kKindInt, value, nullptr);
    TranscriptEvent("prefs").Add("key", key).Add("value", value).Emit();
}

std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    std::optional<Stored> found = Find(get_, key);
    if (!found || found->kind != kKindString || found->type != SQLITE_TEXT) return defaultValue;
    return found->text;
}

void PrefsStore::SetString(const std::string& key, const std::string& value) {
    Write(key, kKindString, 0, &value);
    TranscriptEvent("prefs").Add("key", key).Add("value", value).Emit();
}

float PrefsStore::GetFloat(const std::string& key, float defaultValue) const {
    std::optional<Stored> found = Find(get_, key);
    if (!found || found->kind != kKindFloat || found->type != SQLITE_TEXT) return defaultValue;
    float value = 0.0f;
    const char* end = found->text.data() + found->text.size();
    auto result = std::from_chars(found->text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end) return defaultValue;
    return value;
}

void PrefsStore::SetFloat(const std::string& key, float value) {
    const std::string text = FloatText(value);
    Write(key, kKindFloat, 0, &text);
    TranscriptEvent event("prefs");
    event.Add("key", key);
    // The same text as stored, as a JSON number; JSON has no infinity or NaN, so those go as text.
    if (std::isfinite(value)) {
        event.AddRaw("value", text);
    } else {
        event.Add("value", text);
    }
    event.Emit();
}

bool PrefsStore::HasKey(const std::string& key) const {
    return Find(get_, key).has_value();
}

void PrefsStore::DeleteKey(const std::string& key) {
    if (delete_) {
        BindKey(delete_, key);
        int rc = sqlite3_step(delete_);
        if (rc != SQLITE_DONE) {
            Error("Could not delete preference '" + key + "': " + Message(db_, rc));
        }
        sqlite3_reset(delete_);
        sqlite3_clear_bindings(delete_);
    }
    TranscriptEvent("prefs").Add("key", key).AddRaw("value", "null").Emit();
}

void PrefsStore::DeleteAll() {
    if (!keys_ || !deleteAll_) return;
    // One event per key that goes, so a reader of the transcript can follow the store's state.
    std::vector<std::string> keys;
    while (sqlite3_step(keys_) == SQLITE_ROW) keys.push_back(ColumnText(keys_, 0));
    sqlite3_reset(keys_);
    int rc = sqlite3_step(deleteAll_);
    sqlite3_reset(deleteAll_);
    if (rc != SQLITE_DONE) {
        Error("Could not delete the preferences: " + Message(db_, rc));
        return;
    }
    for (const std::string& key : keys) {
        TranscriptEvent("prefs").Add("key", key).AddRaw("value", "null").Emit();
    }
}

PrefsStore& PlayerPrefs::Store() {
    static PrefsStore store;
    return store;
}

bool PlayerPrefs::OpenFile(const std::string& path) {
    return Store().Open(path);
}
void PlayerPrefs::UseMemory() {
    Store().Close();
}
int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    return Store().GetInt(key, defaultValue);
}
void PlayerPrefs::SetInt(const std::string& key, int value) {
    Store().SetInt(key, value);
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Store().GetString(key, defaultValue);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Store().SetString(key, value);
}
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    return Store().GetFloat(key, defaultValue);
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
    Store().SetFloat(key, value);
}
bool PlayerPrefs::HasKey(const std::string& key) {
    return Store().HasKey(key);
}
void PlayerPrefs::DeleteKey(const std::string& key) {
    Store().DeleteKey(key);
}
void PlayerPrefs::DeleteAll() {
    Store().DeleteAll();
}

}  // namespace convoy
