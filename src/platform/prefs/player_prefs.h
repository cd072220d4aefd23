#pragma once
// Player preferences: small values by exact key, kept in one SQLite file in the data folder
// (prefs.sqlite3). Progress, unlocked levels, settings and the like live here.
//
// - Keys are matched byte for byte: case, spaces and any UTF-8 count ("Level Locked 2" and
//   "LevelLocked2" are two keys; no Unicode normalisation is applied).
// - A key holds one value and remembers its type (int, string or float). Reading it as another
//   type returns the caller's default, exactly as if the key were missing; HasKey() still says
//   true. Writing a key with another type replaces the old value and its type.
// - Reads are answered from memory: the file is read once, when it is opened.
// - Every write is committed before it returns, so a write that returned survives the game
//   being killed. When the file cannot take it at once (another process holds it locked, the
//   disk is full) the write is held back: reads see it at once, it is kept in a small journal
//   beside the file ("<path>.pending", itself committed before the call returns) and it goes
//   into the file, in the order the writes were made, as soon as the file takes it: Flush()
//   retries, the engine calls it every frame, and the next Open() merges what is still there.
//   A write waits at most a few milliseconds for the file; one line is logged when writes start
//   being held back and one when they land.
// - Every write (and every delete) is recorded in the transcript as `prefs {key, value}`; a
//   deleted key is recorded with a null value.
// - A file that is corrupt, unreadable or not ours is renamed aside to "<path>.corrupt-<n>"
//   (kept, never deleted or overwritten), one warning is logged and a fresh store is started.
//
// The store is meant for the game thread; it does no locking of its own. Two stores on one file
// (two game instances) each keep their own view: a value one writes is seen by the other at its
// next Open().
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace convoy {

namespace prefs_detail {
// A stored value as SQLite hands it back: the kind column, and the value with its storage class.
struct Value {
    std::string kind;
    int type = 0;
    long long number = 0;
    std::string text;
};
// One write, as it is held back and merged.
struct Op {
    enum class Type { Set, Delete, Clear };
    Type type = Type::Set;
    std::string key;
    Value value;
};
}  // namespace prefs_detail

class PrefsStore {
  public:
    // A new store is empty and in memory until Open() succeeds.
    PrefsStore();
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Opens the file at path, creating it (and its folder) when missing; any store open before
    // is closed first. Writes held back in an earlier run ("<path>.pending") are merged into it
    // first, in order. A corrupt or unreadable file is moved aside to "<path>.corrupt-<n>" (n is
    // the first free number from 1; a write-ahead log left beside it moves along) with one warning
    // naming both paths, and a fresh store is created at path. A file held locked by another
    // process is read as it stands, writes are held back until it is free, and one warning says
    // so. Returns false, after one warning, when the values cannot be kept in a file at path: the
    // folder cannot be written, a bad file cannot be moved, or the file is read-only (its values
    // are then copied and still readable). The store then runs in memory and path() is empty. A
    // file is never deleted.
    bool Open(const std::string& path);
    // Closes the file after a last try to save what is held back (what the file cannot take
    // stays in the journal for the next Open()). The store is then an empty in-memory store
    // again, never unusable.
    void Close();

    // Tries, without waiting, to put the writes held back into the file. Returns true when none
    // is held back any more.
    bool Flush();
    // Writes made but not yet in the file (in the journal or, when even that fails, in memory).
    size_t HeldWrites() const { return held_.size(); }

    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetString(const std::string& key, const std::string& value);
    // Floats are kept as the shortest text that reads back the same float.
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    void SetFloat(const std::string& key, float value);

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // The file this store is on; empty while it runs in memory.
    const std::string& path() const { return path_; }

    // Every line the store logs (notes, warnings and errors) is also passed here; nullptr removes
    // it.
    // Lets tools and tests see the store's messages without a transcript sink.
    static void SetLogHook(std::function<void(const std::string&)> hook);

  private:
    using Value = prefs_detail::Value;
    using Op = prefs_detail::Op;
    enum class Outcome;

    Outcome TryOpen(const std::string& path, bool existed, int waitMs,
                    std::map<std::string, Value>& values, std::string& reason);
    Outcome OpenMain(int waitMs, std::map<std::string, Value>& values, std::string& reason);
    bool Prepare();
    void CloseDb();
    void CloseJournal();
    void Write(Op op);
    int ApplyToFile(const Op& op);
    bool TryFlush(int waitMs);
    bool Merge(int waitMs, std::string& reason);
    int OpenJournal(int flags, int waitMs);
    bool ReadJournal(int waitMs);
    bool KeepInJournal();
    void HoldingBack(const std::string& reason);
    std::string JournalPath() const { return path_ + ".pending"; }
    const Value* Find(const std::string& key) const;

    // What reads see: the file's values with the held-back writes on top.
    std::map<std::string, Value> values_;
    // Writes not yet in the file, oldest first; the first heldInJournal_ of them are in the
    // journal, the rest only in memory (the journal could not take them either).
    std::vector<Op> held_;
    size_t heldInJournal_ = 0;
    // A journal is there but could not be read yet (another process holds it): nothing may go
    // into the file before the writes it holds.
    bool journalUnread_ = false;
    // The file was held by another process when it was opened and is not open yet.
    bool waitingForFile_ = false;
    bool holdingLogged_ = false;
    bool journalErrorLogged_ = false;

    sqlite3* db_ = nullptr;       // the file; null while in memory or waiting for it
    sqlite3* journal_ = nullptr;  // the journal, once there is one
    // Statements on the file, prepared once per connection and reused for every write.
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    std::string path_;
};

// The game-wide preferences used by components: static calls over one current store. It works
// in memory until a file is opened, so tests can use it without a data folder.
struct PlayerPrefs {
    static PrefsStore& Store();
    // (Re)opens the current store on a file; see PrefsStore::Open.
    static bool OpenFile(const std::string& path);
    // Replaces the current store's contents with a fresh, empty in-memory store (tests).
    static void UseMemory();

    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetFloat(const std::string& key, float value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
};

}  // namespace convoy
