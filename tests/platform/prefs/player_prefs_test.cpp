/*
 * Checks a store of typed key-value preferences by writing through it, reopening its file and
 * reading back, with byte comparisons where a file must be kept as it was. Each fixture test gets
 * its own temporary folder and a log hook, so the number of warnings is part of what is checked.
 * Open has two outcomes here: true when the store works on the file, after moving a bad one aside
 * if needed, and false when changes will not reach the file but the store still answers from
 * memory. The helpers at the top read, write and compare raw files and build SQLite files without
 * the store.
 */
#include "platform/prefs/player_prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/transcript.h"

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
    std::vector<std::string> seen;
    // The listener holds a reference to the local vector, so it is removed before the vector goes
    // out of scope. Other kinds of events are filtered out.
    int listener = Transcript::AddListener([&](const TranscriptEvent& e) {
        if (e.kind() == "prefs") seen.push_back(e.fields());
    });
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
    Transcript::RemoveListener(listener);

    // Six sets, one DeleteKey and four keys left for DeleteAll make eleven events. A delete is
    // recorded as a null value, and 0.1f must appear as 0.1 rather than with the extra digits it
    // gains when widened to double.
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

// Another process holding the file is not damage: the file is left alone and the game goes on
// in memory for this run.
TEST_F(PrefsStoreTest, AFileHeldByAnotherProcessIsLeftAlone) {
    {
        PrefsStore store;
        ASSERT_TRUE(store.Open(path_));
        store.SetInt("Coins", 9);
    }
    // Read before the lock is taken, and compared only after it is released: on POSIX, closing any
    // descriptor of a file drops the process's record locks on it, so reading it in between could
    // free the lock under test.
    const std::string before = ReadBytes(path_);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &holder), SQLITE_OK);
    // A second connection plays the other process, as SQLite keeps connections apart even within
    // one process. EXCLUSIVE takes the lock at once instead of waiting for a first write.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    PrefsStore store;
    EXPECT_FALSE(store.Open(path_));
    EXPECT_TRUE(store.path().empty());
    store.SetInt("Coins", 1);  // still usable, in memory
    EXPECT_EQ(store.GetInt("Coins"), 1);
    ASSERT_EQ(logged_.size(), 1u);
    EXPECT_NE(logged_[0].find(path_), std::string::npos);

    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_FALSE(fs::exists(Aside(1)));
    EXPECT_TRUE(Holds(path_, before));
    // The same object can try again once the lock is gone. It must then show the file's 9, not the
    // 1 it held in memory.
    ASSERT_TRUE(store.Open(path_));
    EXPECT_EQ(store.GetInt("Coins"), 9);
}

// File permissions do not bind root, so these run only for an ordinary user.
class PrefsPermissionTest : public PrefsStoreTest {
  protected:
    void SetUp() override {
        // The skip returns from SetUp before the folder is made and the test body does not run,
        // but TearDown still does, with dir_ empty.
        if (geteuid() == 0) GTEST_SKIP() << "file permissions do not apply to root";
        PrefsStoreTest::SetUp();
    }
};

TEST_F(PrefsPermissionTest, AnUnreadableFileIsKeptAside) {
    WriteBytes(path_, "cannot be read");
    // Moving a file needs write permission on its folder, not on the file, so the store can put
    // this one aside without being able to read it.
    ASSERT_EQ(chmod(path_.c_str(), 0), 0);
    PrefsStore store;
    ASSERT_TRUE(store.Open(path_));
    ASSERT_EQ(logged_.size(), 1u);
    EXPECT_NE(logged_[0].find("'" + Aside(1) + "'"), std::string::npos) << logged_[0];
    store.SetInt("Coins", 4);
    EXPECT_EQ(store.GetInt("Coins"), 4);
    // The moved file is still unreadable, and ReadBytes would return an empty string without this.
    ASSERT_EQ(chmod(Aside(1).c_str(), 0600), 0);
    EXPECT_EQ(ReadBytes(Aside(1)), "cannot be read");
}

TEST_F(PrefsPermissionTest, AReadOnlyFileIsReadButNotChanged) {
    {
        PrefsStore store;
        ASSERT_TRUE(store.Open(path_));
        store.SetInt("Coins", 6);
    }
    const std::string before = ReadBytes(path_);
    ASSERT_EQ(chmod(path_.c_str(), 0444), 0);
    PrefsStore store;
    // False does not mean empty here: the stored 6 is still readable, but later writes stay in
    // memory.
    EXPECT_FALSE(store.Open(path_));
    EXPECT_EQ(store.GetInt("Coins"), 6);
    store.SetInt("Coins", 7);
    EXPECT_EQ(store.GetInt("Coins"), 7);
    ASSERT_EQ(logged_.size(), 1u);
    EXPECT_NE(logged_[0].find(path_), std::string::npos);
    // The 7 was visible through the store, yet the file must still match its earlier bytes.
    EXPECT_TRUE(Holds(path_, before));
    EXPECT_FALSE(fs::exists(Aside(1)));
}

TEST_F(PrefsPermissionTest, AFolderThatCannotBeWrittenLeavesTheStoreInMemory) {
    // Mode 0555 lets the folder be listed and entered, but no file can be created in it, so the
    // store has nowhere to put a new database.
    ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
    PrefsStore store;
    EXPECT_FALSE(store.Open(path_));
    EXPECT_TRUE(store.path().empty());
    EXPECT_EQ(logged_.size(), 1u);
    store.SetString("Name", "Ana");
    EXPECT_EQ(store.GetString("Name"), "Ana");
}

}  // namespace
}  // namespace convoy
