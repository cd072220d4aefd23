#include "platform/services/analytics.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"
#include "support/transcript_recorder.h"

namespace convoy {
namespace {

namespace fs = std::filesystem;

class AnalyticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("convoy_analytics_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        DataFolder::SetPath(dir.string());
    }
    void TearDown() override {
        Analytics::CloseFile();
        DataFolder::SetPath("");
        fs::remove_all(dir);
    }
    std::vector<std::string> Rows() {
        Analytics::CloseFile();
        std::vector<std::string> rows;
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open((dir / "analytics.sqlite3").c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(
            sqlite3_prepare_v2(
                db,
                "SELECT kind, name, ifnull(param, '-'), ifnull(value, '-') FROM events ORDER BY id",
                -1, &st, nullptr),
            SQLITE_OK);
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            std::string r;
            for (int c = 0; c < 4; ++c)
                r += std::string(c ? "|" : "") +
                     reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            rows.push_back(r);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return rows;
    }
    // The analytics events in the transcript, as "kind fields" lines.
    std::vector<std::string> Transcribed() const { return transcript.Lines("analytics"); }
    Engine engine;
    fs::path dir;
    support::TranscriptRecorder transcript;
};

TEST_F(AnalyticsTest, EventsGoToTheFileAndTheTranscriptVerbatim) {
    const std::string hostile = "Level1'); DROP TABLE events; --";
    Analytics::Event("LevelProgression", "Completed", "Level1");
    Analytics::Event("LevelProgression", "Started", hostile);
    Analytics::CustomEvent("Wave \"3\" done");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"event|LevelProgression|Completed|Level1",
                                                "event|LevelProgression|Started|" + hostile,
                                                "custom|Wave \"3\" done|-|-"}));
    const std::vector<std::string> events = Transcribed();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(
        events[0],
        "analytics \"event\":\"LevelProgression\",\"param\":\"Completed\",\"value\":\"Level1\"");
    EXPECT_EQ(events[2], "analytics_custom \"name\":\"Wave \\\"3\\\" done\"");
    // The file is appended to, also after it was closed.
    Analytics::CustomEvent("again");
    EXPECT_EQ(Rows().size(), 4u);
}

TEST_F(AnalyticsTest, DependencyCheckAnswersFromTheFrameLoop) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        DependencyStatus expected;
    };
    std::vector<Case> cases = {
        {"writable data folder", [] {}, DependencyStatus::Available},
        {"data folder under a plain file",
         [this] {
             std::ofstream(dir / "plain") << "x";
             DataFolder::SetPath((dir / "plain" / "convoy").string());
         },
         DependencyStatus::UnavailablePermission},
        {"no data folder", [] { DataFolder::SetPath(""); }, DependencyStatus::UnavailableMissing},
    };
    for (auto& c : cases) {
        DataFolder::SetPath(dir.string());
        c.prepare();
        std::vector<DependencyStatus> got;
        Analytics::CheckAndFixDependenciesAsync([&](DependencyStatus s) { got.push_back(s); });
        EXPECT_TRUE(got.empty()) << c.what;
        engine.Frame(0.02);
        ASSERT_EQ(got.size(), 1u) << c.what;
        EXPECT_EQ(got[0], c.expected) << c.what << ": " << Analytics::StatusName(got[0]);
        Analytics::CloseFile();
    }
    // Events reported without a usable file still reach the transcript.
    transcript.Clear();
    Analytics::Event("LevelProgression", "Failed", "Level2");
    EXPECT_EQ(Transcribed().size(), 1u);
}

TEST_F(AnalyticsTest, ACorruptFileIsMovedAsideAndANewOneStarted) {
    // 4096 letters lack the header of an SQLite database, so the file cannot be read as one.
    std::ofstream(dir / "analytics.sqlite3") << std::string(4096, 'z');
    Analytics::Event("LevelProgression", "Next", "Level3");
    EXPECT_TRUE(fs::exists(dir / "analytics.sqlite3.corrupt-1"));
    EXPECT_EQ(Rows(), std::vector<std::string>{"event|LevelProgression|Next|Level3"});
    // The unchanged size shows that the damaged file was kept whole and not cut short or written
    // over.
    EXPECT_EQ(fs::file_size(dir / "analytics.sqlite3.corrupt-1"), 4096u);
}

}  // namespace
}  // namespace convoy
