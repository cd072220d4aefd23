#include "platform/prefs/player_prefs.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "support/process.h"
#include "support/transcript_recorder.h"

namespace convoy {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, just like an empty file. That is why
// Holds checks for existence first and why the unreadable-file test restores the permissions
// before it compares.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Compares a file with the bytes it should hold without printing whole databases on failure.
::testing::AssertionResult Holds(const std::string& path, const std::string& expected) {
    if (!fs::exists(path)) return ::testing::AssertionFailure() << path << " does not exist";
    const std::string actual = ReadBytes(path);
    if (actual == expected) return ::testing::AssertionSuccess();
    // Counts the equal leading bytes, so when one file is a prefix of the other it ends at the
    // shorter length: "ab" against "abc" reports byte 2.
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    return ::testing::AssertionFailure()
           << path << " holds " << actual.size() << " bytes, expected " << expected.size()
           << "; they differ from byte " << at;
}

// Replaces whatever the file held. The stream is flushed and closed on return, so a store opened
// next sees all the bytes.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs SQL on a file with SQLite directly, to make files the store did not write.
void RunSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
    // SQLite allocates the message, so it must be freed with sqlite3_free, which accepts the null
    // left by a successful run.
    sqlite3_free(error);
    sqlite3_close(db);
}

// The integer a file holds under key, read with SQLite directly (not through a store, which
// would merge held-back writes first); nothing when the key is missing.
std::optional<long long> FileInt(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<long long> value;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int64(stmt, 0);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

// The keys a file holds, in order, read with SQLite directly.
std::vector<std::string> FileKeys(const std::string& path) {
    sqlite3* db = nullptr;
    std::vector<std::string> keys;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key FROM prefs ORDER BY key", -1, &stmt, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW)
                keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return keys;
}

// SQLite's own full check of a file ("ok" when sound).
std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        } else {
            result = sqlite3_errmsg(db);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return result;
}

// Another process holding SQLite files in an exclusive transaction (BEGIN EXCLUSIVE), the way a
// second game instance or a database browser in the middle of a change does, from construction
// until Release() or the end of the scope. A file that is not there is created empty and held.
class LockHolder {
  public:
    explicit LockHolder(const std::vector<std::string>& paths) {
        int ready[2], release[2];
        if (pipe(ready) != 0 || pipe(release) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives a test run that failed
            close(ready[0]);
            close(release[1]);
            std::vector<sqlite3*> dbs;
            for (const std::string& path : paths) {
                sqlite3* db = nullptr;
                if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) _exit(2);
                sqlite3_busy_timeout(db, 2000);
                if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
                    _exit(3);
                dbs.push_back(db);
            }
            char byte = 1;
            if (write(ready[1], &byte, 1) != 1) _exit(4);
            // Until the parent says so: a byte, not the end of the pipe, as processes forked
            // meanwhile share its writing end.
            if (read(release[0], &byte, 1) != 1) _exit(5);
            for (sqlite3* db : dbs) {
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                sqlite3_close(db);
            }
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        char byte = 0;
        held_ = pid_ > 0 && read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        release_ = release[1];
    }
    ~LockHolder() { Release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool held() const { return held_; }
    void Release() {
        if (pid_ <= 0) return;
        const char byte = 1;
        if (write(release_, &byte, 1) != 1) kill(pid_, SIGKILL);
        close(release_);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        held_ = false;
    }

  private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

// Gives each test a private folder, a store path inside it that does not exist yet, and a record
// of the lines the store logs.
class PrefsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string dirTemplate = ::testing::TempDir() + "prefs-XXXXXX";
        // mkdtemp replaces the six X characters in place, so it needs the writable buffer and dir_
        // can be copied only afterwards.
        ASSERT_NE(mkdtemp(dirTemplate.data()), nullptr);
        dir_ = dirTemplate;
        path_ = dir_ + "/prefs.sqlite3";
        // The hook is shared by all stores and captures this fixture, so TearDown has to clear it
        // before the fixture is destroyed.
        PrefsStore::SetLogHook([this](const std::string& line) { logged_.push_back(line); });
    }
    void TearDown() override {
        PrefsStore::SetLogHook(nullptr);
        // One test takes away write permission on the folder; without restoring it, remove_all
        // could not delete the entries inside.
        chmod(dir_.c_str(), 0700);
        fs::remove_all(dir_);
    }

    // The name a bad file is expected to be moved to: n = 1 gives "prefs.sqlite3.corrupt-1" in the
    // same folder.
    std::string Aside(int n) const { return path_ + ".corrupt-" + std::to_string(n); }

    std::string dir_;
    std::string path_;
    std::vector<std::string> logged_;
};

TEST_F(PrefsStoreTest, ValuesSurviveReopening) {
    const std::vector<std::pair<std::string, int>> ints = {
        {"Coins", 1250},
        {"Lowest", INT_MIN},
        {"Highest", INT_MAX},
        {"Zero", 0},
        // Keys match exactly: spacing and case make different keys.
        {"Level Locked 2", 1},
        {"LevelLocked2", 2},
        {"levellocked2", 3},
        {"LevelLocked2 ", 4},
        {"Fahrt \xF0\x9F\x9A\x9A", -7},
        {"", 99},
    };
    // The literals are split after \xBC because a hex escape takes in every hex digit that
    // follows, and the "be" of the next word would count. The embedded zero needs its explicit
    // length of 3, since a plain conversion would stop after "a".
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"Name", "He said \"go\"; it's late"},
        {"Injection'); DROP TABLE prefs; --", "'); DROP TABLE prefs; --"},
        {"Unicode",
         "\xC3\xBC"
         "ber die Br\xC3\xBC"
         "cke \xF0\x9F\x9A\x9A"},
        {"Empty", ""},
        {"Embedded zero", std::string("a\0b", 3)},
        {"Long", std::string(100000, 'x')},
    };
    // Compared with exact equality after reopening, so a float must come back unrounded, very
    // small and infinite values included.
    const std::vector<std::pair<std::string, float>> floats = {
        {"Volume", 0.1f}, {"Tiny", -1e-30f}, {"Huge", 3.4e38f}, {"Infinite", INFINITY}};

    {
        // This store is never closed explicitly; it goes out of scope at the end of the block, so
        // the reopening below also covers destruction without Close.
        PrefsStore store;
        ASSERT_TRUE(store.Open(path_));
        EXPECT_EQ(store.path(), path_);
        store.SetInt("Coins", 5);  // overwritten below: the last write wins
        for (const auto& [key, value] : ints) store.SetInt(key, value);
        for (const auto& [key, value] : strings) store.SetString(key, value);
        for (const auto& [key, value] : floats) store.SetFloat(key, value);
        store.SetInt("Switched", 1);  // a key written with another type takes the new type
        store.SetString("Switched", "now text");
    }

    PrefsStore reopened;
    ASSERT_TRUE(reopened.Open(path_));
    // The defaults -12345, "?" and -1.0f do not occur among the written values, so a lost key
    // cannot pass for a stored one.
    for (const auto& [key, value] : ints) EXPECT_EQ(reopened.GetInt(key, -12345), value) << key;
    for (const auto& [key, value] : strings) EXPECT_EQ(reopened.GetString(key, "?"), value) << key;
    for (const auto& [key, value] : floats) EXPECT_EQ(reopened.GetFloat(key, -1.0f), value) << key;
    EXPECT_EQ(reopened.GetString("Switched"), "now text");
    // The earlier int 1 must be gone, not kept beside the text: reading the key as an int gives
    // the default -1.
    EXPECT_EQ(reopened.GetInt("Switched", -1), -1);
    EXPECT_TRUE(logged_.empty());
}

TEST_F(PrefsStoreTest, MissingOrOtherTypeReadsAsTheDefault) {
    PrefsStore store;
    ASSERT_TRUE(store.Open(path_));
    // Each value could be converted to another type (12 to "12", "12" to 12, 2.0 to 2), so a store
    // that converts on reading would fail the checks below.
    store.SetInt("AnInt", 12);
    store.SetString("DigitsText", "12");
    store.SetFloat("AFloat", 2.0f);

    EXPECT_EQ(store.GetInt("AnInt", -3), 12);
    EXPECT_EQ(store.GetString("DigitsText"), "12");
    EXPECT_EQ(store.GetFloat("AFloat"), 2.0f);

    // A key read as another type than it was written with gives the default, even where the
    // value could be converted; it still exists.
    for (const char* key : {"AnInt", "DigitsText", "AFloat"}) EXPECT_TRUE(store.HasKey(key)) << key;
    EXPECT_EQ(store.GetString("AnInt", "fallback"), "fallback");
    EXPECT_EQ(store.GetFloat("AnInt", -3.5f), -3.5f);
    EXPECT_EQ(store.GetInt("DigitsText", -3), -3);
    EXPECT_EQ(store.GetFloat("DigitsText", -3.5f), -3.5f);
    EXPECT_EQ(store.GetInt("AFloat", -3), -3);
    EXPECT_EQ(store.GetString("AFloat", "fallback"), "fallback");

    // Missing keys, near misses of written ones among them.
    for (const char* key : {"Missing", "anint", "AnInt ", " AnInt", ""}) {
        // The quotes make the leading and trailing spaces of the near misses visible in a failure
        // message.
        SCOPED_TRACE(std::string("key '") + key + "'");
        EXPECT_FALSE(store.HasKey(key));
        EXPECT_EQ(store.GetInt(key, -3), -3);
        EXPECT_EQ(store.GetString(key, "fallback"), "fallback");
        EXPECT_EQ(store.GetFloat(key, -3.5f), -3.5f);
    }
}

TEST_F(PrefsStoreTest, DeletesAreKeptAcrossReopening) {
    {
        PrefsStore store;
        ASSERT_TRUE(store.Open(path_));
        store.SetInt("Level Locked 2", 1);
        store.SetInt("LevelLocked2", 2);
        store.SetString("Name", "Ana");
        store.DeleteKey("Level Locked 2");
        // Deleting an absent key must leave the other keys as they are.
        store.DeleteKey("Never written");
        EXPECT_FALSE(store.HasKey("Level Locked 2"));
        EXPECT_EQ(store.GetInt("Level Locked 2", -1), -1);
        EXPECT_TRUE(store.HasKey("LevelLocked2"));
    }
    PrefsStore store;
    ASSERT_TRUE(store.Open(path_));
    EXPECT_FALSE(store.HasKey("Level Locked 2"));
    EXPECT_EQ(store.GetInt("LevelLocked2"), 2);
    EXPECT_EQ(store.GetString("Name"), "Ana");

    store.DeleteAll();
    // The same object is closed and opened again, so the reads below must come from the file and
    // show that DeleteAll reached it.
    store.Close();
    ASSERT_TRUE(store.Open(path_));
    EXPECT_FALSE(store.HasKey("LevelLocked2"));
    EXPECT_FALSE(store.HasKey("Name"));
    store.SetInt("After", 1);  // the emptied store takes writes again
    EXPECT_EQ(store.GetInt("After"), 1);
}

TEST_F(PrefsStoreTest, EveryWriteIsRecordedInTheTranscript) {
    support::TranscriptRecorder transcript;
    PrefsStore store;
    ASSERT_TRUE(store.Open(path_));
    store.SetInt("Coins", 5);
    store.SetInt("Coins", 5);  // the same value again is still a write
    store.SetInt("Lowest", INT_MIN);
    store.SetString("Name", "say \"hi\"");
    store.SetFloat("Volume", 0.1f);
    store.SetString("Level Locked 2", "x");
    store.DeleteKey("Coins");
    store.DeleteAll();  // the keys still there, in key order
    const std::vector<std::string> seen = transcript.Fields("prefs");

    const std::vector<std::string> expected = {
        R"("key":"Coins","value":5)",
        R"("key":"Coins","value":5)",
        R"("key":"Lowest","value":-2147483648)",
        R"("key":"Name","value":"say \"hi\"")",
        R"("key":"Volume","value":0.1)",
        R"("key":"Level Locked 2","value":"x")",
        R"("key":"Coins","value":null)",
        R"("key":"Level Locked 2","value":null)",
        R"("key":"Lowest","value":null)",
        R"("key":"Name","value":null)",
        R"("key":"Volume","value":null)",
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(PrefsStoreTest, GameWidePrefsWorkInMemoryAndOnAFile) {
    // PlayerPrefs is shared by the whole process, so the test starts from a fresh memory store
    // instead of whatever ran before it.
    PlayerPrefs::UseMemory();
    EXPECT_TRUE(PlayerPrefs::Store().path().empty());
    PlayerPrefs::SetInt("Coins", 3);
    PlayerPrefs::SetString("Name", "Ana");
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 3);
    EXPECT_EQ(PlayerPrefs::GetString("Name"), "Ana");
    PlayerPrefs::UseMemory();  // a fresh store: nothing carries over between tests
    EXPECT_FALSE(PlayerPrefs::HasKey("Coins"));

    ASSERT_TRUE(PlayerPrefs::OpenFile(path_));
    PlayerPrefs::SetInt("Coins", 7);
    PlayerPrefs::SetFloat("Volume", 0.5f);
    // The path is still open in the current shared store at this point, and opening it again must
    // succeed all the same.
    ASSERT_TRUE(PlayerPrefs::OpenFile(path_));  // reopening reads the file back
    EXPECT_EQ(PlayerPrefs::Store().path(), path_);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("Volume"), 0.5f);
    PlayerPrefs::DeleteKey("Coins");
    EXPECT_FALSE(PlayerPrefs::HasKey("Coins"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("Volume"));
    // Takes the shared store off the file before TearDown deletes the folder, and leaves no values
    // for later tests.
    PlayerPrefs::UseMemory();
    EXPECT_TRUE(PlayerPrefs::Store().path().empty());
}

// A child process writes 1, 2, 3... and reports each write after it returned; it is killed
// mid-stream, often inside a write (leaving a journal to play back). No reported write may be
// lost, and at most the one write in flight may be extra.
TEST_F(PrefsStoreTest, AWriteThatReturnedSurvivesAKill) {
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Each round has its own file, so a value left by an earlier round cannot satisfy the
        // checks.
        const std::string path = dir_ + "/crash-" + std::to_string(round) + ".sqlite3";
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            PrefsStore store;
            // _exit ends the child without running destructors or the test framework's exit code,
            // which belong to the parent.
            if (!store.Open(path)) _exit(2);
            for (int i = 1; i < INT_MAX; ++i) {
                // The order matters: the number goes into the pipe only after SetInt has returned,
                // so a number the parent reads stands for a finished write. Four bytes are far
                // below the pipe's atomic limit, so a kill cannot leave half a number.
                store.SetInt("k", i);
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
            }
            _exit(0);
        }
        // The parent must drop its own copy of the write end, or the draining loop after the kill
        // would wait forever instead of seeing the end of the pipe.
        close(fds[1]);
        // The rounds wait for 5, 28, 51 and so on up to 166 reported writes, so the kill meets
        // files with histories of different length.
        const int killAfter = 5 + round * 23;
        int last = 0;
        int value = 0;
        while (last < killAfter && read(fds[0], &value, sizeof value) == sizeof value) last = value;
        usleep((round * 337) % 1000);  // lands the kill at different points of a write
        kill(child, SIGKILL);
        int status = 0;
        // Once the child is gone its write end is closed, but numbers it had already sent stay in
        // the pipe. The loop below collects them, since the child kept writing between the last
        // read and the kill.
        waitpid(child, &status, 0);
        while (read(fds[0], &value, sizeof value) == sizeof value) last = value;
        close(fds[0]);
        // Tells a kill from an early exit with 2 (Open failed) or 3 (the pipe failed), where the
        // checks below would mean nothing.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended before it was killed, status " << status;
        ASSERT_GE(last, killAfter);

        PrefsStore store;
        ASSERT_TRUE(store.Open(path));
        const int stored = store.GetInt("k", -1);
        // If the last report was 28, the file may hold 28, or 29 when that write was finished but
        // its report was not sent. 27 would be a lost write.
        EXPECT_GE(stored, last);
        EXPECT_LE(stored, last + 1);
        // A kill is not damage: the file stays where it is.
        EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
    }
    EXPECT_TRUE(logged_.empty());
}

// Files that are not a sound store of ours: each is kept aside byte for byte, with one warning,
// and a fresh store takes its place. A second bad file is kept under the next free name.
TEST_F(PrefsStoreTest, ABadFileIsKeptAsideAndAFreshStoreStarts) {
    // A real store large enough to span many pages, for the truncated cases.
    const std::string realStore = [&] {
        const std::string scratch = dir_ + "/real.sqlite3";
        PrefsStore store;
        // EXPECT is used because ASSERT returns without a value, which does not compile in a
        // lambda that returns a string.
        EXPECT_TRUE(store.Open(scratch));
        for (int i = 0; i < 300; ++i)
            store.SetString("key " + std::to_string(i), std::string(200, 'v'));
        store.Close();
        std::string bytes = ReadBytes(scratch);
        // The 300 values alone take 60,000 bytes, and this demands more than 65,536, so the page
        // overwritten below lies well inside the file.
        EXPECT_GT(bytes.size(), 16u * 4096u);
        return bytes;
    }();
    const std::string otherProgramsFile = [&] {
        const std::string scratch = dir_ + "/other.sqlite3";
        RunSql(
            scratch,
            "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);");
        return ReadBytes(scratch);
    }();
    // The table has the right name but other columns, so finding a table called prefs must not be
    // enough for a file to be accepted.
    const std::string wrongShape = [&] {
        const std::string scratch = dir_ + "/shape.sqlite3";
        RunSql(scratch,
               "CREATE TABLE prefs (key TEXT PRIMARY KEY, value TEXT); INSERT INTO prefs VALUES "
               "('Coins', '5');");
        return ReadBytes(scratch);
    }();
    // An SQLite header is 100 bytes long; it is kept whole here so that checking the header alone
    // would not reveal the damage.
    const std::string garbageBehindHeader = realStore.substr(0, 100) + std::string(8192, '\x5a');
    std::string damagedPage = realStore;  // sound header and schema, one data page overwritten
    // Overwrites bytes 32768 to 36863 with the same number of bytes, so the file size gives no
    // hint of the damage.
    damagedPage.replace(8 * 4096, 4096, std::string(4096, '\x5a'));

    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"text", "this is not a database\n"},
        {"noise", std::string(4096, '\xA7')},
        {"sqlite header then noise", garbageBehindHeader},
        {"store with a damaged page", damagedPage},
        {"store cut in half", realStore.substr(0, realStore.size() / 2)},
        {"store cut inside its header", realStore.substr(0, 60)},
        {"another program's database", otherProgramsFile},
        {"prefs table of another shape", wrongShape},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the files kept by the previous case, so that numbering starts at 1 again. It
        // stops at the first gap, which is enough because a case leaves 1 and 2.
        for (int n = 1; fs::exists(Aside(n)); ++n) fs::remove(Aside(n));
        logged_.clear();

        WriteBytes(path_, c.bytes);
        PrefsStore store;
        ASSERT_TRUE(store.Open(path_));
        EXPECT_TRUE(Holds(Aside(1), c.bytes));
        ASSERT_EQ(logged_.size(), 1u);
        // The warning must name both the original path and the place the file was moved to, each
        // in quotes.
        EXPECT_NE(logged_[0].find("'" + path_ + "'"), std::string::npos) << logged_[0];
        EXPECT_NE(logged_[0].find("'" + Aside(1) + "'"), std::string::npos) << logged_[0];

        store.SetInt("Coins", 40);
        store.Close();
        ASSERT_TRUE(store.Open(path_));
        EXPECT_EQ(store.GetInt("Coins"), 40);
        EXPECT_FALSE(fs::exists(Aside(2)));  // the fresh store is sound
        // The file must be released before the test overwrites it with the second bad one.
        store.Close();

        const std::string secondBad = "second bad file for " + std::string(c.name);
        WriteBytes(path_, secondBad);
        ASSERT_TRUE(store.Open(path_));
        EXPECT_TRUE(Holds(Aside(1), c.bytes));
        EXPECT_TRUE(Holds(Aside(2), secondBad));
        // The store just replaced held Coins = 40, so this shows that the new one starts empty and
        // took nothing over.
        EXPECT_FALSE(store.HasKey("Coins"));
        EXPECT_EQ(logged_.size(), 2u);
    }
}

TEST_F(PrefsStoreTest, KeptFilesAreNeverOverwritten) {
    WriteBytes(Aside(1), "kept one");
    // With 1 and 3 taken, the bad file must go to the gap at 2: the lowest free number is used,
    // not one past the highest.
    WriteBytes(Aside(3), "kept three");
    WriteBytes(path_, "bad");

    PrefsStore store;
    ASSERT_TRUE(store.Open(path_));
    EXPECT_EQ(ReadBytes(Aside(1)), "kept one");
    EXPECT_EQ(ReadBytes(Aside(2)), "bad");
    EXPECT_EQ(ReadBytes(Aside(3)), "kept three");
    store.SetInt("Coins", 1);
    EXPECT_EQ(store.GetInt("Coins"), 1);
}

TEST_F(PrefsStoreTest, SoundFilesAreNotMovedAside) {
    struct Case {
        const char* name;
        std::string path;
        std::function<void(const std::string&)> make;
    };
    const std::vector<Case> cases = {
        {"empty file", dir_ + "/empty.sqlite3", [](const std::string& p) { WriteBytes(p, ""); }},
        {"database without tables", dir_ + "/bare.sqlite3",
         [](const std::string& p) { RunSql(p, "PRAGMA user_version = 3;"); }},
        {"no file, no folder yet", dir_ + "/new/folder/prefs.sqlite3", [](const std::string&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(c.path);
        logged_.clear();
        PrefsStore store;
        ASSERT_TRUE(store.Open(c.path));
        store.SetInt("Coins", 2);
        store.Close();
        // The second Open finds a file the store has filled by now, so both the first start and
        // the later one must pass without a warning.
        ASSERT_TRUE(store.Open(c.path));
        EXPECT_EQ(store.GetInt("Coins"), 2);
        EXPECT_FALSE(fs::exists(c.path + ".corrupt-1"));
        EXPECT_TRUE(logged_.empty());
    }
}

// Another process holding the file when the game starts is not damage: the file is left alone
// while it is held, its values are read as they stand, and what the game writes meanwhile goes
// into it once it is free.
TEST_F(PrefsStoreTest, AFileHeldAtOpenIsReadAndTakesTheWritesOnceFree) {
    {
        PrefsStore store;
        ASSERT_TRUE(store.Open(path_));
        store.SetInt("Coins", 9);
        store.SetInt("Gems", 3);
        store.SetString("Name", "Ana");
    }
    const std::string before = ReadBytes(path_);
    LockHolder holder({path_});
    ASSERT_TRUE(holder.held());

    PrefsStore store;
    EXPECT_TRUE(store.Open(path_));
    EXPECT_EQ(store.path(), path_);
    EXPECT_EQ(store.GetInt("Coins"), 9);
    EXPECT_EQ(store.GetString("Name"), "Ana");
    store.SetInt("Coins", 1);
    store.DeleteKey("Gems");
    for (int frame = 0; frame < 5; ++frame) EXPECT_FALSE(store.Flush());
    EXPECT_EQ(store.GetInt("Coins"), 1);
    EXPECT_FALSE(store.HasKey("Gems"));
    EXPECT_EQ(store.HeldWrites(), 2u);
    ASSERT_EQ(logged_.size(), 1u);  // one line for the whole wait, none per write or frame
    EXPECT_NE(logged_[0].find("'" + path_ + "'"), std::string::npos) << logged_[0];
    EXPECT_TRUE(Holds(path_, before));

    holder.Release();
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(store.HeldWrites(), 0u);
    ASSERT_EQ(logged_.size(), 2u);
    EXPECT_NE(logged_[1].find("took the 2 writes"), std::string::npos) << logged_[1];
    EXPECT_EQ(FileInt(path_, "Coins"), 1);
    EXPECT_EQ(FileInt(path_, "Gems"), std::nullopt);
    EXPECT_FALSE(fs::exists(Aside(1)));
    store.Close();
    ASSERT_TRUE(store.Open(path_));
    EXPECT_EQ(store.GetInt("Coins"), 1);
    EXPECT_EQ(store.GetString("Name"), "Ana");
}

// A file taken by another process while the game runs: the writes it cannot take are held back
// in the order they were made, reads see them, no write waits for the file, and the frame loop
// puts them in once it is free. Each spell of holding back logs one line when it starts and one
// when the writes land.
TEST_F(PrefsStoreTest, WritesTheFileCannotTakeAreHeldBackAndLandInOrderFromTheFrameLoop) {
    ASSERT_TRUE(PlayerPrefs::OpenFile(path_));
    PlayerPrefs::SetInt("Before", 1);
    Engine engine;
    for (int spell = 1; spell <= 2; ++spell) {
        SCOPED_TRACE("spell " + std::to_string(spell));
        logged_.clear();
        LockHolder holder({path_});
        ASSERT_TRUE(holder.held());
        PlayerPrefs::SetInt("A", spell);
        PlayerPrefs::SetInt("B", 2);
        PlayerPrefs::DeleteKey("A");
        PlayerPrefs::DeleteAll();  // only what follows is left
        PlayerPrefs::SetInt("C", 3);
        PlayerPrefs::SetInt("B", 4 * spell);
        PlayerPrefs::SetFloat("Volume", 0.5f);
        for (int frame = 0; frame < 10; ++frame) engine.Frame(0.02);
        EXPECT_FALSE(PlayerPrefs::HasKey("A"));
        EXPECT_FALSE(PlayerPrefs::HasKey("Before"));
        EXPECT_EQ(PlayerPrefs::GetInt("B"), 4 * spell);
        EXPECT_EQ(PlayerPrefs::GetFloat("Volume"), 0.5f);
        EXPECT_EQ(PlayerPrefs::Store().HeldWrites(), 7u);
        ASSERT_EQ(logged_.size(), 1u);
        EXPECT_NE(logged_[0].find("held back"), std::string::npos) << logged_[0];

        holder.Release();
        engine.Frame(0.02);
        EXPECT_EQ(PlayerPrefs::Store().HeldWrites(), 0u);
        ASSERT_EQ(logged_.size(), 2u);
        EXPECT_NE(logged_[1].find("took the 7 writes"), std::string::npos) << logged_[1];
        EXPECT_EQ(FileKeys(path_), (std::vector<std::string>{"B", "C", "Volume"}));
        EXPECT_EQ(FileInt(path_, "B"), 4 * spell);
    }
    PlayerPrefs::UseMemory();
}

// Writes held back when the game ends are kept in the journal beside the file and land, in
// order, at the next start; a file found corrupt then still gets them in its fresh store.
TEST_F(PrefsStoreTest, WritesHeldBackWhenTheGameEndsLandAtTheNextStart) {
    for (const bool corruptAtNextStart : {false, true}) {
        SCOPED_TRACE(corruptAtNextStart ? "file corrupt at the next start" : "file sound");
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        logged_.clear();
        {
            PrefsStore store;
            ASSERT_TRUE(store.Open(path_));
            store.SetInt("Kept", 1);
            store.SetInt("Gone", 1);
            LockHolder holder({path_});
            ASSERT_TRUE(holder.held());
            store.SetInt("LevelLocked2", 1);
            store.DeleteKey("Gone");
            store.SetString("Name", "Ana");
            store.SetInt("LevelLocked2", 5);  // the last write of a key wins
            EXPECT_FALSE(store.Flush());
        }  // the game ends while the file is held
        EXPECT_TRUE(fs::exists(path_ + ".pending"));
        EXPECT_EQ(FileInt(path_, "LevelLocked2"), std::nullopt);
        if (corruptAtNextStart) WriteBytes(path_, "damaged");
        logged_.clear();

        PrefsStore store;
        ASSERT_TRUE(store.Open(path_));
        EXPECT_EQ(store.HeldWrites(), 0u);
        EXPECT_EQ(FileInt(path_, "LevelLocked2"), 5);
        EXPECT_EQ(FileInt(path_, "Gone"), std::nullopt);
        EXPECT_EQ(store.GetString("Name"), "Ana");
        EXPECT_EQ(store.HasKey("Kept"), !corruptAtNextStart);
        ASSERT_FALSE(logged_.empty());
        EXPECT_NE(logged_.back().find("took the 4 writes"), std::string::npos) << logged_.back();
        EXPECT_EQ(logged_.size(), corruptAtNextStart ? 2u : 1u);
        store.Close();

        // Merged once: a later start has nothing more to merge.
        logged_.clear();
        ASSERT_TRUE(store.Open(path_));
        EXPECT_EQ(store.GetInt("LevelLocked2"), 5);
        EXPECT_TRUE(logged_.empty());
    }
}

// When even the journal is held, writes wait in memory (one error says so), go into the journal
// as soon as it is free, and into the file when that is free.
TEST_F(PrefsStoreTest, WritesTheJournalCannotTakeEitherWaitInMemory) {
    const std::string journal = path_ + ".pending";
    PrefsStore store;
    ASSERT_TRUE(store.Open(path_));
    auto fileHolder = std::make_unique<LockHolder>(std::vector<std::string>{path_});
    auto journalHolder = std::make_unique<LockHolder>(std::vector<std::string>{journal});
    ASSERT_TRUE(fileHolder->held() && journalHolder->held());

    store.SetInt("Coins", 7);
    store.SetInt("Gems", 2);
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(store.GetInt("Coins"), 7);
    EXPECT_EQ(store.HeldWrites(), 2u);
    EXPECT_EQ(logged_.size(), 2u);  // held back; the journal cannot keep them

    journalHolder.reset();
    EXPECT_FALSE(store.Flush());
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(journal.c_str(), &db), SQLITE_OK);
        std::string count;
        EXPECT_EQ(sqlite3_exec(
                      db, "SELECT count(*) FROM ops",
                      [](void* out, int, char** values, char**) {
                          *static_cast<std::string*>(out) = values[0];
                          return 0;
                      },
                      &count, nullptr),
                  SQLITE_OK);
        EXPECT_EQ(count, "2");
        sqlite3_close(db);
    }
    fileHolder.reset();
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(FileInt(path_, "Coins"), 7);
    EXPECT_EQ(FileInt(path_, "Gems"), 2);
    EXPECT_EQ(logged_.size(), 3u);
}

// The kill test. A writer process makes numbered writes and reports each one once the call has
// returned; it is killed with SIGKILL at a random moment, a hundred times over, on one store. In
// three rounds of four another process holds the file meanwhile — from before the writer opens
// it until a moment in the middle, from a moment in the middle on, or all the time — so kills
// also land while writes are held back, kept in the journal and merged. After each kill the store
// is opened as at the next start: every reported write is there (the one in flight may be too),
// and the file and the journal pass SQLite's integrity check. The files live in memory
// (/dev/shm) when there is one: a kill does not touch what the system already has, so this tests
// the same and runs many times faster than on a disk that flushes every commit.
TEST_F(PrefsStoreTest, AHundredKillsLoseNoReportedWriteAndCorruptNoStore) {
    std::string base = dir_;
    if (fs::is_directory("/dev/shm")) {
        std::string dirTemplate = "/dev/shm/prefs-kill-XXXXXX";
        ASSERT_NE(mkdtemp(dirTemplate.data()), nullptr);
        base = dirTemplate;
    }
    // Removed however the test ends (the fixture removes dir_ itself).
    const std::unique_ptr<const std::string, void (*)(const std::string*)> removeBase(
        base != dir_ ? &base : nullptr, [](const std::string* dir) { fs::remove_all(*dir); });
    const std::string path = base + "/prefs.sqlite3";
    const std::string journal = path + ".pending";
    constexpr int kKeys = 7;
    std::map<std::string, int> expected;  // what the store must hold
    std::string expectedText;
    int next = 1;
    std::mt19937 random(20240611);

    for (int round = 0; round < 100; ++round) {
        const int kind = round % 4;  // 0 free, 1 held until a moment, 2 held from a moment, 3 held
        const int killAfter = std::uniform_int_distribution<int>(0, 12)(random);
        // A release comes just before the kill, so that kills land in the merge that follows.
        const int lockAt = kind == 1 ? std::max(0, killAfter - (round / 4) % 2)
                                     : std::uniform_int_distribution<int>(0, killAfter)(random);
        const int jitterUs = std::uniform_int_distribution<int>(0, 3000)(random);
        SCOPED_TRACE("round " + std::to_string(round) + ", kind " + std::to_string(kind) +
                     ", killed after " + std::to_string(killAfter) + " writes");
        std::unique_ptr<LockHolder> holder;
        if (kind == 1 || kind == 3) {
            holder = std::make_unique<LockHolder>(std::vector<std::string>{path});
            ASSERT_TRUE(holder->held());
        }

        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const int start = next;
        pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            close(fds[0]);
            PrefsStore store;
            store.Open(path);  // as the game does, it goes on whatever the answer
            for (int i = start; i < INT_MAX; ++i) {
                store.SetInt("n" + std::to_string(i % kKeys), i);
                store.SetInt("last", i);
                if (i % 5 == 0) store.SetString("text", std::to_string(i));
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
                store.Flush();  // the end of a frame, which goes on for a moment
                usleep(300);
            }
            _exit(0);
        }
        close(fds[1]);
        int reported = 0, last = 0, value = 0;
        auto note = [&](int i) {
            ++reported;
            last = i;
            expected["n" + std::to_string(i % kKeys)] = i;
            expected["last"] = i;
            if (i % 5 == 0) expectedText = std::to_string(i);
        };
        while (reported < killAfter && read(fds[0], &value, sizeof value) == sizeof value) {
            note(value);
            if (reported == lockAt && kind == 1) holder.reset();
            if (reported == lockAt && kind == 2) {
                holder = std::make_unique<LockHolder>(std::vector<std::string>{path});
                ASSERT_TRUE(holder->held());
            }
        }
        usleep(static_cast<useconds_t>(jitterUs));
        kill(writer, SIGKILL);
        int status = 0;
        waitpid(writer, &status, 0);
        while (read(fds[0], &value, sizeof value) == sizeof value) note(value);
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended before it was killed, status " << status;
        holder.reset();

        // The next start, killed too while it merges what the writer held back.
        if (fs::exists(journal)) {
            const int startJitterUs = std::uniform_int_distribution<int>(0, 8000)(random);
            pid_t starter = fork();
            ASSERT_GE(starter, 0);
            if (starter == 0) {
                PrefsStore store;
                store.Open(path);
                _exit(0);
            }
            usleep(static_cast<useconds_t>(startJitterUs));
            kill(starter, SIGKILL);
            waitpid(starter, &status, 0);
        }
        ASSERT_EQ(IntegrityCheck(path), "ok");
        if (fs::exists(journal)) {
            ASSERT_EQ(IntegrityCheck(journal), "ok");
        }
        const int inFlight = reported > 0 ? last + 1 : start;
        PrefsStore store;
        ASSERT_TRUE(store.Open(path));
        EXPECT_EQ(store.HeldWrites(), 0u);
        for (auto& [key, want] : expected) {
            const int stored = store.GetInt(key, -1);
            const bool mayBeInFlight =
                key == "last" || key == "n" + std::to_string(inFlight % kKeys);
            ASSERT_TRUE(stored == want || (mayBeInFlight && stored == inFlight))
                << key << " holds " << stored << ", the last write reported was " << want;
            want = stored;
        }
        const std::string text = store.GetString("text");
        ASSERT_TRUE(text == expectedText || (inFlight % 5 == 0 && text == std::to_string(inFlight)))
            << "text holds '" << text << "', the last write reported was '" << expectedText << "'";
        expectedText = text;
        store.Close();
        ASSERT_FALSE(fs::exists(path + ".corrupt-1"));
        ASSERT_FALSE(fs::exists(journal + ".corrupt-1"));
        next = inFlight;  // the write in flight is made again
    }
}

// File permissions do not bind root. Run as root, each of these runs its body in a child process
// that has given up root for the unprivileged user "nobody" (the test's folder handed over to it
// first), so that the store meets the refusals a player's own account would get from the system.
class PrefsPermissionTest : public PrefsStoreTest {
  protected:
    void AsOrdinaryUser(const std::function<void()>& body) {
        if (geteuid() != 0) {
            body();
            return;
        }
        const passwd* nobody = getpwnam("nobody");
        if (!nobody) GTEST_SKIP() << "running as root, and there is no user \"nobody\" to become";
        const uid_t uid = nobody->pw_uid;
        const gid_t gid = nobody->pw_gid;
        ASSERT_EQ(chown(dir_.c_str(), uid, gid), 0);
        std::fflush(nullptr);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0 ||
                geteuid() == 0) {
                _exit(3);
            }
            body();
            std::fflush(nullptr);
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "the child ended with status " << status;
        ASSERT_NE(WEXITSTATUS(status), 3) << "could not become user nobody";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "failed as user nobody; its failures are above";
    }
};

TEST_F(PrefsPermissionTest, AnUnreadableFileIsKeptAside) {
    AsOrdinaryUser([&] {
        const std::string realStore = [&] {
            const std::string scratch = dir_ + "/real.sqlite3";
            PrefsStore store;
            EXPECT_TRUE(store.Open(scratch));
            store.SetInt("Coins", 12);
            store.Close();
            return ReadBytes(scratch);
        }();
        // A sound store is kept aside too when it cannot be read: only its owner can get at it.
        for (const std::string& bytes : {std::string("cannot be read"), realStore}) {
            SCOPED_TRACE(bytes.size() < 20 ? "text" : "a sound store");
            fs::remove(Aside(1));
            fs::remove(path_);
            logged_.clear();
            WriteBytes(path_, bytes);
            ASSERT_EQ(chmod(path_.c_str(), 0), 0);
            PrefsStore store;
            ASSERT_TRUE(store.Open(path_));
            ASSERT_EQ(logged_.size(), 1u);
            EXPECT_NE(logged_[0].find("'" + Aside(1) + "'"), std::string::npos) << logged_[0];
            EXPECT_FALSE(store.HasKey("Coins"));
            store.SetInt("Coins", 4);
            EXPECT_EQ(store.GetInt("Coins"), 4);
            store.Close();
            ASSERT_EQ(chmod(Aside(1).c_str(), 0600), 0);
            EXPECT_TRUE(Holds(Aside(1), bytes));
        }
    });
}

TEST_F(PrefsPermissionTest, AReadOnlyFileIsReadButNotChanged) {
    AsOrdinaryUser([&] {
        {
            PrefsStore store;
            ASSERT_TRUE(store.Open(path_));
            store.SetInt("Coins", 6);
        }
        const std::string before = ReadBytes(path_);
        ASSERT_EQ(chmod(path_.c_str(), 0444), 0);
        PrefsStore store;
        EXPECT_FALSE(store.Open(path_));
        EXPECT_EQ(store.GetInt("Coins"), 6);
        store.SetInt("Coins", 7);
        EXPECT_EQ(store.GetInt("Coins"), 7);
        ASSERT_EQ(logged_.size(), 1u);
        EXPECT_NE(logged_[0].find(path_), std::string::npos);
        EXPECT_TRUE(Holds(path_, before));
        EXPECT_FALSE(fs::exists(Aside(1)));
    });
}

TEST_F(PrefsPermissionTest, AFolderThatCannotBeWrittenLeavesTheStoreInMemory) {
    AsOrdinaryUser([&] {
        ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
        PrefsStore store;
        EXPECT_FALSE(store.Open(path_));
        EXPECT_TRUE(store.path().empty());
        EXPECT_EQ(logged_.size(), 1u);
        store.SetString("Name", "Ana");
        EXPECT_EQ(store.GetString("Name"), "Ana");
    });
}

// The game itself, headless: level 1 played through while another process holds the preferences
// file from before the game starts until after it ends. The game still sees what the file held,
// and the unlock of level 2 with the rest of the run's progress goes into the file at the next
// start.
class PrefsGameRunTest : public PrefsStoreTest {
  protected:
    // Runs convoy-sim on the test's folder; returns its exit code and reads its transcript.
    int RunGame(const std::string& name, const std::vector<std::string>& options,
                std::vector<nlohmann::json>& events) {
        const char* sim = std::getenv("CONVOY_SIM");
        const std::string binary =
            sim && *sim ? std::string(sim) : std::string(CONVOY_BINARY_DIR) + "/convoy-sim";
        const std::string transcript = dir_ + "/" + name + ".jsonl";
        std::vector<std::string> argv{binary, "--data-dir", dir_, "--transcript", transcript};
        argv.insert(argv.end(), options.begin(), options.end());
        const int code = support::Command(argv).Err(dir_ + "/stderr.txt").Run();
        std::ifstream in(transcript);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) events.push_back(nlohmann::json::parse(line));
        if (code != 0) ADD_FAILURE() << "convoy-sim: " << ReadBytes(dir_ + "/stderr.txt");
        return code;
    }
    // The log lines of a run that name the preferences file.
    std::vector<nlohmann::json> PrefsLog(const std::vector<nlohmann::json>& events) const {
        std::vector<nlohmann::json> out;
        for (const nlohmann::json& e : events)
            if (e.value("kind", "") == "log" &&
                e.value("text", "").find(path_) != std::string::npos)
                out.push_back(e);
        return out;
    }
};

TEST_F(PrefsGameRunTest, ProgressMadeWhileAnotherProcessHoldsTheFileIsStoredAtTheNextStart) {
    {
        PrefsStore store;  // an earlier run unlocked level 3
        ASSERT_TRUE(store.Open(path_));
        store.SetInt("LevelLocked3", 1);
    }
    LockHolder holder({path_});
    ASSERT_TRUE(holder.held());
    const std::string before = ReadBytes(path_);

    std::vector<nlohmann::json> first;
    const std::string script =
        std::string(CONVOY_SOURCE_DIR) + "/tests/fixtures/menus/scripts/level1_and_back.json";
    ASSERT_EQ(RunGame("first", {"--seconds", "400", "--script", script}, first), 0);
    auto has = [](const std::vector<nlohmann::json>& events, const nlohmann::json& match) {
        for (const nlohmann::json& e : events) {
            bool all = true;
            for (auto& [k, v] : match.items()) all = all && e.contains(k) && e[k] == v;
            if (all) return true;
        }
        return false;
    };
    EXPECT_TRUE(has(first, {{"kind", "prefs"}, {"key", "LevelLocked2"}, {"value", 1}}));
    // Level 3's padlock is off: the value the held file holds was read.
    EXPECT_TRUE(has(first, {{"kind", "active"},
                            {"path", "Canvas/Menu/LevelSelection/Level3/Lock"},
                            {"value", false}}));
    const auto firstLog = PrefsLog(first);
    ASSERT_EQ(firstLog.size(), 1u);  // one line for the whole run, not one per write or frame
    EXPECT_EQ(firstLog[0]["level"], "warning");
    EXPECT_TRUE(Holds(path_, before));

    holder.Release();
    std::vector<nlohmann::json> second;
    ASSERT_EQ(RunGame("second", {"--seconds", "1"}, second), 0);
    EXPECT_EQ(FileInt(path_, "LevelLocked2"), 1);
    EXPECT_EQ(FileInt(path_, "LevelLocked3"), 1);  // not overwritten by a first-run default
    EXPECT_EQ(FileInt(path_, "LevelNumber"), 1);
    EXPECT_EQ(FileInt(path_, "showConsent"), 1);
    const auto secondLog = PrefsLog(second);
    ASSERT_EQ(secondLog.size(), 1u);
    EXPECT_NE(secondLog[0]["text"].get<std::string>().find("held back"), std::string::npos)
        << secondLog[0];
}

}  // namespace
}  // namespace convoy
