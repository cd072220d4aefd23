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
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/core/transcript.h"

namespace convoy {

// Durability. Every write runs as its own transaction with synchronous=FULL, so SQLite has handed
// the change to the operating system (and flushed it to the disk) before the call returns: a
// write that returned survives the game being killed, and a power cut too. A transaction cut
// short by a kill leaves a hot rollback journal that SQLite plays back on the next open, so the
// file is always one of the committed states, never a half write.
//
// The rollback journal (journal_mode=DELETE) rather than WAL: with WAL a committed value may live
// only in "<file>-wal" until a checkpoint, so the file alone is not the whole store — copying or
// moving prefs.sqlite3 on its own (a backup, a corrupt file put aside) would lose the newest
// values. With DELETE the file alone is the store once a write returns. WAL's faster commits do
// not matter here: preferences are written a few times per level, not per frame.
//
// Writes held back. When another process holds the file (a second game instance, a backup tool,
// someone looking at it with a database browser) a write cannot wait for it: the frame would stand
// still. It is appended instead to "<file>.pending", a second SQLite file of the same durability
// holding the writes in the order they were made, and the call returns. Every frame, every later
// write and the next Open() try to merge it: one transaction over both files applies the journal's
// writes to the file in order and empties the journal. SQLite commits a transaction over attached
// files atomically (a super-journal ties their rollback journals together), so a kill in the
// middle leaves either both as they were or both done, never a write applied twice or lost. The
// journal is left in place once empty: another instance may be about to append to it.

using Value = prefs_detail::Value;
using Op = prefs_detail::Op;

enum class PrefsStore::Outcome {
    Ok,        // the file is open and ours
    Busy,      // another process holds the file; try again later
    ReadOnly,  // the file is sound but cannot be written
    Unusable,  // the values cannot be kept in a file at this path
    Corrupt,   // the file is there but is not a sound preferences store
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

// The journal of held-back writes, applied in seq order. A 'set' carries kind and value, a
// 'delete' its key, a 'clear' nothing.
constexpr const char* kCreateJournal =
    "CREATE TABLE IF NOT EXISTS ops ("
    " seq INTEGER PRIMARY KEY,"
    " op TEXT NOT NULL CHECK (op IN ('set', 'delete', 'clear')),"
    " key TEXT,"
    " kind TEXT,"
    " value"
    ")";

// How long a write waits for another process's commit (which takes a few milliseconds) before
// it is held back. Retries from the frame loop do not wait at all.
constexpr int kWriteWaitMs = 5;
// Open() runs before the first frame and may wait a little longer.
constexpr int kOpenWaitMs = 50;

std::function<void(const std::string&)>& LogHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

void Note(const std::string& line) {
    Debug::Log(line);
    if (LogHook()) LogHook()(line);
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

std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool IsBusy(int rc) {
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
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

// Moves a bad file to "<path>.corrupt-<n>", n the first number free. SQLite has already played
// back or discarded a rollback journal while checking the file; what is still beside it (the
// write-ahead log of a file written elsewhere in WAL mode) belongs to it and moves along, as the
// fresh file must not pick it up.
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

// Opens a connection that waits at most waitMs for other processes.
int OpenConnection(const std::string& path, int flags, int waitMs, sqlite3*& db) {
    int rc = sqlite3_open_v2(SqliteName(path).c_str(), &db, flags, nullptr);
    if (db) sqlite3_busy_timeout(db, waitMs);
    return rc;
}

enum class Schema { Empty, Ours, Foreign };

struct Column {
    const char* name;
    const char* type;
    int notNull;
    int pk;
};
constexpr Column kPrefsColumns[] = {
    {"key", "TEXT", 1, 1}, {"kind", "TEXT", 1, 0}, {"value", "", 1, 0}};
constexpr Column kJournalColumns[] = {{"seq", "INTEGER", 0, 1},
                                      {"op", "TEXT", 1, 0},
                                      {"key", "TEXT", 0, 0},
                                      {"kind", "TEXT", 0, 0},
                                      {"value", "", 0, 0}};

// An empty database is ours to fill; one holding just the one table of our shape is ours;
// anything else is some other file and is not written into.
template <size_t N>
Schema CheckSchema(sqlite3* db, const char* table, const Column (&expected)[N], int& rc) {
    std::string count;
    rc = Run(db, "SELECT count(*) FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'", &count);
    if (rc != SQLITE_OK) return Schema::Foreign;
    if (count == "0") return Schema::Empty;

    sqlite3_stmt* stmt = nullptr;
    const std::string sql = std::string("PRAGMA table_info(") + table + ")";
    rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return Schema::Foreign;
    }
    size_t index = 0;
    bool same = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (index >= N) {
            same = false;
            continue;
        }
        const Column& want = expected[index++];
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
    return rc == SQLITE_OK && same && index == N ? Schema::Ours : Schema::Foreign;
}

void BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

std::string ColumnText(sqlite3_stmt* stmt, int col) {
    const unsigned char* text = sqlite3_column_text(stmt, col);
    return std::string(text ? reinterpret_cast<const char*>(text) : "",
                       static_cast<size_t>(sqlite3_column_bytes(stmt, col)));
}

Value ColumnValue(sqlite3_stmt* stmt, int kindCol, int valueCol) {
    Value v;
    v.kind = ColumnText(stmt, kindCol);
    v.type = sqlite3_column_type(stmt, valueCol);
    if (v.type == SQLITE_INTEGER) {
        v.number = sqlite3_column_int64(stmt, valueCol);
    } else {
        v.text = ColumnText(stmt, valueCol);
    }
    return v;
}

void BindValue(sqlite3_stmt* stmt, int index, const Value& v) {
    if (v.type == SQLITE_INTEGER) {
        sqlite3_bind_int64(stmt, index, v.number);
    } else {
        BindText(stmt, index, v.text);
    }
}

// Steps a prepared statement once and makes it ready for the next use.
int StepOnce(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

// Reads every value of a store.
int ReadValues(sqlite3* db, std::map<std::string, Value>& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &stmt, nullptr);
    out.clear();
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        out[ColumnText(stmt, 0)] = ColumnValue(stmt, 1, 2);
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE || rc == SQLITE_OK ? SQLITE_OK : rc;
}

constexpr const char* kSelectJournal = "SELECT op, key, kind, value FROM ops ORDER BY seq";

// One row of the journal as a write; nothing when the row is not one this store made.
std::optional<Op> JournalRow(sqlite3_stmt* stmt) {
    const std::string op = ColumnText(stmt, 0);
    Op out;
    if (op == "clear") {
        out.type = Op::Type::Clear;
        return out;
    }
    if (sqlite3_column_type(stmt, 1) != SQLITE_TEXT) return std::nullopt;
    out.key = ColumnText(stmt, 1);
    if (op == "delete") {
        out.type = Op::Type::Delete;
        return out;
    }
    if (op != "set") return std::nullopt;
    out.value = ColumnValue(stmt, 2, 3);
    const bool isInt = out.value.kind == kKindInt && out.value.type == SQLITE_INTEGER;
    const bool isText = (out.value.kind == kKindString || out.value.kind == kKindFloat) &&
                        out.value.type == SQLITE_TEXT;
    if (!isInt && !isText) return std::nullopt;
    return out;
}

// Takes the values of a store that another process holds locked straight from its bytes. SQLite
// changes the file only inside a transaction whose rollback journal lies beside it, and every
// commit changes the change counter in the header; a copy taken with no journal beside it before
// or after, and with the same header after, is one committed state. A file written in WAL mode
// may hold its newest values elsewhere and is not read this way.
bool ReadHeldStore(const std::string& path, std::map<std::string, Value>& out) {
    auto quiet = [&] { return !Exists(path + "-journal") && !Exists(path + "-wal"); };
    auto readAll = [&](std::string& bytes) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return !in.bad();
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::string bytes, again;
        if (!quiet() || !readAll(bytes)) continue;
        if (bytes.empty()) {
            out.clear();
            return true;
        }
        constexpr size_t kHeader = 100;
        constexpr size_t kWriteVersion = 18;  // 1: rollback journal, 2: WAL
        if (bytes.size() < kHeader || bytes[kWriteVersion] != 1) return false;
        if (!quiet() || !readAll(again) || again.compare(0, kHeader, bytes, 0, kHeader) != 0)
            continue;

        sqlite3* db = nullptr;
        bool ok = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
        auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size()));
        if (ok && copy) {
            std::memcpy(copy, bytes.data(), bytes.size());
            ok = sqlite3_deserialize(
                     db, "main", copy, bytes.size(), bytes.size(),
                     SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) == SQLITE_OK;
        } else {
            sqlite3_free(copy);
            ok = false;
        }
        std::string check;
        int rc = SQLITE_OK;
        ok = ok && Run(db, "PRAGMA quick_check(1)", &check) == SQLITE_OK && check == "ok";
        const Schema schema = ok ? CheckSchema(db, "prefs", kPrefsColumns, rc) : Schema::Foreign;
        if (schema == Schema::Empty) out.clear();
        ok = ok && (schema == Schema::Empty ||
                    (schema == Schema::Ours && ReadValues(db, out) == SQLITE_OK));
        sqlite3_close_v2(db);
        return ok;
    }
    return false;
}

void Apply(std::map<std::string, Value>& values, const Op& op) {
    switch (op.type) {
        case Op::Type::Set:
            values[op.key] = op.value;
            break;
        case Op::Type::Delete:
            values.erase(op.key);
            break;
        case Op::Type::Clear:
            values.clear();
            break;
    }
}

// The shortest text that reads back as the same float ("0.1", "1e+20", "-inf", "nan").
std::string FloatText(float value) {
    char buf[32];
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

Op SetOp(const std::string& key, const char* kind, int type, long long number, std::string text) {
    Op op;
    op.type = Op::Type::Set;
    op.key = key;
    op.value.kind = kind;
    op.value.type = type;
    op.value.number = number;
    op.value.text = std::move(text);
    return op;
}

std::string Writes(size_t n) {
    return std::to_string(n) + (n == 1 ? " write" : " writes");
}

}  // namespace

PrefsStore::PrefsStore() = default;

PrefsStore::~PrefsStore() {
    CloseDb();
    CloseJournal();
}

void PrefsStore::SetLogHook(std::function<void(const std::string&)> hook) {
    LogHook() = std::move(hook);
}

bool PrefsStore::Open(const std::string& path) {
    Close();
    if (path.empty()) {
        Warn("Preferences: no file given; changes will not be saved");
        return false;
    }
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ignored;  // a folder that cannot be made shows up as a file that cannot
        std::filesystem::create_directories(parent, ignored);
    }
    path_ = path;
    const std::string quoted = Quoted(path);

    // Writes held back in an earlier run come first: they are older than anything in this one.
    ReadJournal(kOpenWaitMs);

    std::map<std::string, Value> base;
    std::string reason;
    const Outcome outcome = OpenMain(kOpenWaitMs, base, reason);
    values_ = std::move(base);
    for (const Op& op : held_) Apply(values_, op);
    switch (outcome) {
        case Outcome::Ok:
            TryFlush(kOpenWaitMs);
            return true;
        case Outcome::Busy: {
            CloseDb();
            waitingForFile_ = true;
            holdingLogged_ = true;
            const bool read = ReadHeldStore(path, values_);
            for (const Op& op : held_) Apply(values_, op);
            Warn("Preferences file " + quoted + " is held by another process (" + reason + "); " +
                 (read ? "its values are read as they stand"
                       : "its values cannot be read until it is free") +
                 " and writes are held back in " + Quoted(JournalPath()) + " until it is free");
            return true;
        }
        case Outcome::ReadOnly:
            Warn("Preferences file " + quoted +
                 " is read-only; its values are used but changes will not be saved");
            break;
        case Outcome::Unusable:
        case Outcome::Corrupt:
            Warn("Preferences file " + quoted + " " + reason + "; changes will not be saved");
            break;
    }
    // The values stay readable in memory; what the journal holds stays there for a later start.
    CloseDb();
    CloseJournal();
    held_.clear();
    heldInJournal_ = 0;
    journalUnread_ = false;
    path_.clear();
    return false;
}

PrefsStore::Outcome PrefsStore::OpenMain(int waitMs, std::map<std::string, Value>& values,
                                         std::string& reason) {
    const Outcome outcome = TryOpen(path_, Exists(path_), waitMs, values, reason);
    if (outcome != Outcome::Corrupt) return outcome;

    CloseDb();
    values.clear();
    std::string moveError;
    std::optional<std::string> aside = MoveAside(path_, moveError);
    if (!aside) {
        reason = "is unreadable or corrupt (" + reason + ") and could not be moved aside (" +
                 moveError + ")";
        return Outcome::Unusable;
    }
    std::string freshReason;
    if (TryOpen(path_, false, waitMs, values, freshReason) == Outcome::Ok) {
        Warn("Preferences file " + Quoted(path_) + " was unreadable or corrupt (" + reason +
             "); kept it as '" + *aside + "' and started a fresh store");
        return Outcome::Ok;
    }
    CloseDb();
    reason = "was unreadable or corrupt (" + reason + "); kept it as '" + *aside +
             "' but a fresh store could not be made (" + freshReason + ")";
    return Outcome::Unusable;
}

PrefsStore::Outcome PrefsStore::TryOpen(const std::string& path, bool existed, int waitMs,
                                        std::map<std::string, Value>& values, std::string& reason) {
    CloseDb();
    auto fail = [&](int rc) {
        reason = Message(db_, rc);
        switch (rc & 0xff) {
            case SQLITE_BUSY:
            case SQLITE_LOCKED:
                return Outcome::Busy;
            case SQLITE_NOMEM:
            case SQLITE_READONLY:  // e.g. a read-only file with a journal still to play back
                reason = "cannot be used (" + reason + ")";
                return Outcome::Unusable;
            default:
                if (existed) return Outcome::Corrupt;
                reason = "cannot be used (" + reason + ")";
                return Outcome::Unusable;
        }
    };

    int rc = OpenConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, waitMs, db_);
    if (rc != SQLITE_OK) return fail(rc);

    // A file that is not SQLite fails here already (SQLITE_NOTADB); a damaged one reports what
    // is wrong in the check's first row.
    std::string check;
    rc = Run(db_, "PRAGMA quick_check(1)", &check);
    if (rc != SQLITE_OK) return fail(rc);
    if (check != "ok") {
        reason = "integrity check: " + OneLine(check);
        return Outcome::Corrupt;
    }
    const Schema schema = CheckSchema(db_, "prefs", kPrefsColumns, rc);
    if (rc != SQLITE_OK) return fail(rc);
    if (schema == Schema::Foreign) {
        reason = "not a preferences store";
        return Outcome::Corrupt;
    }
    if (schema == Schema::Ours) {
        rc = ReadValues(db_, values);
        if (rc != SQLITE_OK) return fail(rc);
    }
    if (sqlite3_db_readonly(db_, "main") == 1) return Outcome::ReadOnly;

    rc = Run(db_, "PRAGMA journal_mode=DELETE");
    if (rc == SQLITE_OK) rc = Run(db_, "PRAGMA synchronous=FULL");
    if (rc == SQLITE_OK && schema == Schema::Empty) rc = Run(db_, kCreateSchema);
    if (rc != SQLITE_OK) return fail(rc);
    if (!Prepare()) return fail(sqlite3_errcode(db_));
    return Outcome::Ok;
}

bool PrefsStore::Prepare() {
    auto prepare = [&](const char* sql, sqlite3_stmt*& stmt) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) ==
               SQLITE_OK;
    };
    return prepare("INSERT OR REPLACE INTO main.prefs (key, kind, value) VALUES (?1, ?2, ?3)",
                   set_) &&
           prepare("DELETE FROM main.prefs WHERE key = ?1", delete_) &&
           prepare("DELETE FROM main.prefs", deleteAll_);
}

void PrefsStore::CloseDb() {
    for (sqlite3_stmt** stmt : {&set_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void PrefsStore::CloseJournal() {
    sqlite3_close_v2(journal_);
    journal_ = nullptr;
}

void PrefsStore::Close() {
    if (!path_.empty() && !held_.empty()) {
        TryFlush(kWriteWaitMs);  // a last try; the journal keeps what the file cannot take
        if (heldInJournal_ < held_.size()) {
            Error("Preferences: " + Writes(held_.size() - heldInJournal_) +
                  " could not be saved in " + Quoted(path_) + " nor in " + Quoted(JournalPath()) +
                  " and are lost");
        }
    }
    CloseDb();
    CloseJournal();
    values_.clear();
    held_.clear();
    heldInJournal_ = 0;
    journalUnread_ = false;
    waitingForFile_ = false;
    holdingLogged_ = false;
    journalErrorLogged_ = false;
    path_.clear();
}

int PrefsStore::OpenJournal(int flags, int waitMs) {
    int rc = OpenConnection(JournalPath(), flags, waitMs, journal_);
    if (rc == SQLITE_OK) rc = Run(journal_, "PRAGMA journal_mode=DELETE");
    if (rc == SQLITE_OK) rc = Run(journal_, "PRAGMA synchronous=FULL");
    return rc;
}

// Reads the journal the first time it is met (at Open, or once another process lets go of it).
// Its writes go in front of the ones held in memory. A journal that is not ours is kept aside,
// like a bad store, and its writes are not merged.
bool PrefsStore::ReadJournal(int waitMs) {
    journalUnread_ = false;
    const std::string path = JournalPath();
    if (!journal_ && !Exists(path)) return true;
    int rc = journal_ ? SQLITE_OK : OpenJournal(SQLITE_OPEN_READWRITE, waitMs);
    if (journal_) sqlite3_busy_timeout(journal_, waitMs);

    std::string check, bad;  // bad: why the file is no journal of ours
    if (rc == SQLITE_OK) rc = Run(journal_, "PRAGMA quick_check(1)", &check);
    if (rc == SQLITE_OK && check != "ok") bad = "integrity check: " + OneLine(check);
    Schema schema = Schema::Empty;
    if (rc == SQLITE_OK && bad.empty()) {
        schema = CheckSchema(journal_, "ops", kJournalColumns, rc);
        if (rc == SQLITE_OK && schema == Schema::Foreign)
            bad = "not a journal of preference writes";
    }
    std::vector<Op> rows;
    if (rc == SQLITE_OK && bad.empty() && schema == Schema::Ours) {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(journal_, kSelectJournal, -1, &stmt, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::optional<Op> op = JournalRow(stmt);
            if (!op) {
                bad = "a row that is no preference write";
                rc = SQLITE_DONE;
                break;
            }
            rows.push_back(std::move(*op));
            rc = SQLITE_OK;
        }
        sqlite3_finalize(stmt);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }

    if (IsBusy(rc)) {  // another instance is writing it: read it later, merge nothing before
        journalUnread_ = true;
        return false;
    }
    const int primary = rc & 0xff;
    if (primary == SQLITE_NOMEM || primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN) {
        // Nothing wrong with the journal itself: it stays for a later start.
        const std::string why = Message(journal_, rc);
        CloseJournal();
        Error("Preferences journal " + Quoted(path) + " cannot be read (" + why +
              "); the writes it holds are merged at a later start");
        return true;
    }
    if (rc != SQLITE_OK && bad.empty()) bad = Message(journal_, rc);
    if (!bad.empty()) {
        CloseJournal();
        std::string moveError;
        std::optional<std::string> aside = MoveAside(path, moveError);
        Warn("Preferences journal " + Quoted(path) + " is unreadable or corrupt (" + bad + "); " +
             (aside ? "kept it as '" + *aside + "'"
                    : "could not move it aside (" + moveError + ")") +
             " and its writes are not merged");
        return true;
    }
    for (const Op& op : rows) Apply(values_, op);
    for (const Op& op : held_) Apply(values_, op);  // the newer writes stay on top
    held_.insert(held_.begin(), rows.begin(), rows.end());
    heldInJournal_ += rows.size();
    return true;
}

// Appends the writes held only in memory to the journal, in one transaction.
bool PrefsStore::KeepInJournal() {
    if (heldInJournal_ == held_.size()) return true;
    if (journalUnread_) return false;  // another process holds it
    int rc = journal_ ? SQLITE_OK
                      : OpenJournal(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, kWriteWaitMs);
    sqlite3_stmt* insert = nullptr;
    bool began = false;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(journal_, kWriteWaitMs);
        rc = Run(journal_, "BEGIN IMMEDIATE");
        began = rc == SQLITE_OK;
    }
    if (rc == SQLITE_OK) rc = Run(journal_, kCreateJournal);
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v2(journal_,
                                "INSERT INTO ops (op, key, kind, value) VALUES (?1, ?2, ?3, ?4)",
                                -1, &insert, nullptr);
    }
    for (size_t i = heldInJournal_; rc == SQLITE_OK && i < held_.size(); ++i) {
        const Op& op = held_[i];
        static constexpr const char* kNames[] = {"set", "delete", "clear"};
        sqlite3_bind_text(insert, 1, kNames[static_cast<int>(op.type)], -1, SQLITE_STATIC);
        if (op.type != Op::Type::Clear) BindText(insert, 2, op.key);
        if (op.type == Op::Type::Set) {
            BindText(insert, 3, op.value.kind);
            BindValue(insert, 4, op.value);
        }
        rc = StepOnce(insert);
    }
    sqlite3_finalize(insert);
    if (rc == SQLITE_OK) rc = Run(journal_, "COMMIT");
    if (rc != SQLITE_OK) {
        const std::string why = Message(journal_, rc);
        if (began) Run(journal_, "ROLLBACK");
        if (!began) CloseJournal();  // opened it, or tried to: try afresh next time
        if (!journalErrorLogged_) {
            Error("Preferences journal " + Quoted(JournalPath()) +
                  " cannot keep the writes held back (" + why +
                  "); they are kept in memory until " + Quoted(path_) + " takes them");
            journalErrorLogged_ = true;
        }
        return false;
    }
    heldInJournal_ = held_.size();
    return true;
}

int PrefsStore::ApplyToFile(const Op& op) {
    switch (op.type) {
        case Op::Type::Set:
            BindText(set_, 1, op.key);
            BindText(set_, 2, op.value.kind);
            BindValue(set_, 3, op.value);
            return StepOnce(set_);
        case Op::Type::Delete:
            BindText(delete_, 1, op.key);
            return StepOnce(delete_);
        case Op::Type::Clear:
            return StepOnce(deleteAll_);
    }
    return SQLITE_MISUSE;
}

// Puts every held-back write into the file in one transaction: first the journal's (which it
// empties in the same transaction), then the ones held only in memory.
bool PrefsStore::Merge(int waitMs, std::string& reason) {
    sqlite3_busy_timeout(db_, waitMs);
    const bool attach = heldInJournal_ > 0;
    int rc = SQLITE_OK;
    if (attach) {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(db_, "ATTACH DATABASE ?1 AS pending", -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            BindText(stmt, 1, SqliteName(JournalPath()));
            rc = StepOnce(stmt);
        }
        sqlite3_finalize(stmt);
        if (rc == SQLITE_OK) rc = Run(db_, "PRAGMA pending.synchronous=FULL");
    }
    bool began = false;
    if (rc == SQLITE_OK) {
        rc = Run(db_, "BEGIN IMMEDIATE");
        began = rc == SQLITE_OK;
    }
    if (rc == SQLITE_OK && attach) {
        sqlite3_stmt* rows = nullptr;
        rc = sqlite3_prepare_v2(db_, "SELECT op, key, kind, value FROM pending.ops ORDER BY seq",
                                -1, &rows, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(rows)) == SQLITE_ROW) {
            // The journal was checked when it was read; a row no write of ours could have made
            // cannot be applied and is left out.
            std::optional<Op> op = JournalRow(rows);
            rc = op ? ApplyToFile(*op) : SQLITE_OK;
        }
        sqlite3_finalize(rows);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        if (rc == SQLITE_OK) rc = Run(db_, "DELETE FROM pending.ops");
    }
    for (size_t i = heldInJournal_; rc == SQLITE_OK && i < held_.size(); ++i) {
        rc = ApplyToFile(held_[i]);
    }
    if (rc == SQLITE_OK) rc = Run(db_, "COMMIT");
    if (rc != SQLITE_OK) {
        reason = Message(db_, rc);
        if (began) Run(db_, "ROLLBACK");
    }
    if (attach) Run(db_, "DETACH DATABASE pending");
    if (rc != SQLITE_OK) return false;

    held_.clear();
    heldInJournal_ = 0;
    // Another instance may have added writes of its own to the journal; the file now has them.
    if (attach) {
        std::map<std::string, Value> values;
        if (ReadValues(db_, values) == SQLITE_OK) values_ = std::move(values);
    }
    return true;
}

void PrefsStore::HoldingBack(const std::string& reason) {
    if (holdingLogged_) return;
    holdingLogged_ = true;
    Warn("Preferences file " + Quoted(path_) + " cannot take writes now (" + reason +
         "); they are held back in " + Quoted(JournalPath()) + " until it can");
}

bool PrefsStore::Flush() {
    return TryFlush(0);
}

bool PrefsStore::TryFlush(int waitMs) {
    if (path_.empty() || (held_.empty() && !waitingForFile_ && !journalUnread_)) {
        return held_.empty();
    }
    if (journalUnread_ && !ReadJournal(waitMs)) return false;
    std::string reason;
    if (waitingForFile_) {
        std::map<std::string, Value> base;
        const Outcome outcome = OpenMain(waitMs, base, reason);
        if (outcome == Outcome::Busy) {
            CloseDb();
            KeepInJournal();
            return false;
        }
        if (outcome != Outcome::Ok) {
            // The file went bad while another process held it: go on in memory; the journal
            // keeps the writes for a later start.
            CloseDb();
            CloseJournal();
            Warn("Preferences file " + Quoted(path_) + " " +
                 (outcome == Outcome::ReadOnly ? std::string("is read-only") : reason) +
                 "; changes will not be saved");
            path_.clear();
            return false;
        }
        waitingForFile_ = false;
        values_ = std::move(base);
        for (const Op& op : held_) Apply(values_, op);
        if (held_.empty()) {
            Note("Preferences file " + Quoted(path_) + " is free again");
            holdingLogged_ = false;
            return true;
        }
    }
    const size_t count = held_.size();
    if (Merge(waitMs, reason)) {
        Note("Preferences file " + Quoted(path_) + " took the " + Writes(count) + " held back");
        holdingLogged_ = false;
        journalErrorLogged_ = false;
        return true;
    }
    HoldingBack(reason);
    KeepInJournal();
    return false;
}

void PrefsStore::Write(Op op) {
    Apply(values_, op);
    if (path_.empty()) return;
    if (held_.empty() && !waitingForFile_ && !journalUnread_) {
        sqlite3_busy_timeout(db_, kWriteWaitMs);
        const int rc = ApplyToFile(op);
        if (rc == SQLITE_OK) return;
        held_.push_back(std::move(op));
        HoldingBack(Message(db_, rc));
        KeepInJournal();
        return;
    }
    // Behind writes already held back the file is known to be busy: try it, but do not wait.
    held_.push_back(std::move(op));
    TryFlush(0);
}

const Value* PrefsStore::Find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int PrefsStore::GetInt(const std::string& key, int defaultValue) const {
    const Value* found = Find(key);
    if (!found || found->kind != kKindInt || found->type != SQLITE_INTEGER) return defaultValue;
    if (found->number < std::numeric_limits<int>::min() ||
        found->number > std::numeric_limits<int>::max()) {
        return defaultValue;  // not a value this store wrote
    }
    return static_cast<int>(found->number);
}

void PrefsStore::SetInt(const std::string& key, int value) {
    Write(SetOp(key, kKindInt, SQLITE_INTEGER, value, ""));
    TranscriptEvent("prefs").Add("key", key).Add("value", value).Emit();
}

std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    const Value* found = Find(key);
    if (!found || found->kind != kKindString || found->type != SQLITE_TEXT) return defaultValue;
    return found->text;
}

void PrefsStore::SetString(const std::string& key, const std::string& value) {
    Write(SetOp(key, kKindString, SQLITE_TEXT, 0, value));
    TranscriptEvent("prefs").Add("key", key).Add("value", value).Emit();
}

float PrefsStore::GetFloat(const std::string& key, float defaultValue) const {
    const Value* found = Find(key);
    if (!found || found->kind != kKindFloat || found->type != SQLITE_TEXT) return defaultValue;
    float value = 0.0f;
    const char* end = found->text.data() + found->text.size();
    auto result = std::from_chars(found->text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end) return defaultValue;
    return value;
}

void PrefsStore::SetFloat(const std::string& key, float value) {
    const std::string text = FloatText(value);
    Write(SetOp(key, kKindFloat, SQLITE_TEXT, 0, text));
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
    return Find(key) != nullptr;
}

void PrefsStore::DeleteKey(const std::string& key) {
    Op op;
    op.type = Op::Type::Delete;
    op.key = key;
    Write(std::move(op));
    TranscriptEvent("prefs").Add("key", key).AddRaw("value", "null").Emit();
}

void PrefsStore::DeleteAll() {
    // One event per key that goes, in key order, so a reader of the transcript can follow the
    // store's state.
    std::vector<std::string> keys;
    for (const auto& [key, value] : values_) keys.push_back(key);
    Op op;
    op.type = Op::Type::Clear;
    Write(std::move(op));
    for (const std::string& key : keys) {
        TranscriptEvent("prefs").Add("key", key).AddRaw("value", "null").Emit();
    }
}

namespace {

// Gives the writes held back a chance to land once per frame, without waiting.
class PrefsSystem : public EngineSystem {
  public:
    void FrameEnd() override { PlayerPrefs::Store().Flush(); }
};
[[maybe_unused]] const bool registered = [] {
    Engine::RegisterSystemFactory([] { return std::make_unique<PrefsSystem>(); });
    return true;
}();

}  // namespace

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
