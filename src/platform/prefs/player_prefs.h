#pragma once
// Player preferences: small values by exact key, kept in one SQLite file in the data folder
// (prefs.sqlite3). Progress, unlocked levels, settings and the like live here.
//
// - Keys are matched byte for byte: case, spaces and any UTF-8 count ("Level Locked 2" and
//   "LevelLocked2" are two keys; no Unicode normalisation is applied).
// - A key holds one value and remembers its type (int, string or float). Reading it as another
//   type returns the caller's default, exactly as if the key were missing; HasKey() still says
//   true. Writing a key with another type replaces the old value and its type.
// - Every write is committed before it returns, so a write that returned survives the game
//   being killed.
// - Every write (and every delete) is recorded in the transcript as `prefs {key, value}`; a
//   deleted key is recorded with a null value.
// - A file that is corrupt, unreadable or not ours is renamed aside to "<path>.corrupt-<n>"
//   (kept, never deleted or overwritten), one warning is logged and a fresh store is started.
//
// The store is meant for the game thread; it does no locking of its own.
#include <functional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace convoy {

class PrefsStore {
  public:
    // A new store is empty and in memory until Open() succeeds.
    PrefsStore();
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Opens the file at path, creating it (and its folder) when missing; any store open before
    // is closed first. A corrupt or unreadable file is moved aside to "<path>.corrupt-<n>" (n is
    // the first free number from 1; a write-ahead log left beside it moves along) with one warning
    // naming both paths, and a fresh store is created at path. Returns false, after one warning,
    // when the values cannot be kept in a file at path: the folder cannot be written, a bad file
    // cannot be moved, the file is held locked by another process, or it is read-only (its
    // values are then copied and still readable). The store then runs in memory and path() is
    // empty. A file is never deleted.
    bool Open(const std::string& path);
    // Closes the file. The store is then an empty in-memory store again, never unusable.
    void Close();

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

    // Every line the store logs (warnings and errors) is also passed here; nullptr removes it.
    // Lets tools and tests see the store's messages without a transcript sink.
    static void SetLogHook(std::function<void(const std::string&)> hook);

  private:
    enum class Outcome;
    Outcome TryOpen(const std::string& path, bool existed, std::string& reason);
    void OpenMemory();
    bool EnsureSchema();
    bool Prepare();
    void CloseDb();
    void Write(const std::string& key, const char* kind, long long number, const std::string* text);

    sqlite3* db_ = nullptr;
    // Statements are prepared once per connection and reused for every call.
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* keys_ = nullptr;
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
