#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../core/core_test_support.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/nav/nav_mesh.h"

namespace convoy {
namespace {

namespace fs = std::filesystem;

// The yard fixture (a wall across the middle, an island off the north edge), loaded from a copy
// in a folder of the test's own, with the data folder beside it.
class NavBakeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir =
            fs::temp_directory_path() /
            ("convoy-navbake-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        fs::create_directories(dir / "assets");
        fs::copy_file(CONVOY_SOURCE_DIR "/tests/fixtures/nav_yard.json", dir / "yard.json");
        Assets::SetRoots({(dir / "assets").string()});
        DataFolder::SetPath((dir / "data").string());
    }
    void TearDown() override {
        DataFolder::SetPath("");
        Assets::SetRoots({});
        fs::remove_all(dir);
    }
    // Loads the yard, asks for a path across the wall and says where the mesh came from.
    NavMeshSource Load(std::vector<Vector3>* corners = nullptr) {
        Engine engine;
        std::string error;
        EXPECT_TRUE(engine.scenes().LoadFileNow((dir / "yard.json").string(), &error)) << error;
        std::vector<Vector3> c;
        EXPECT_EQ(NavMesh::CalculatePath({0, 0, -8}, {0, 0, 8}, NavAgentKind::People, &c),
                  NavMeshPathStatus::PathComplete);
        if (corners) *corners = c;
        return NavMesh::Source(NavAgentKind::People);
    }
    std::vector<fs::path> Cached() const {
        std::vector<fs::path> out;
        if (fs::exists(dir / "data/navmesh"))
            for (auto& e : fs::directory_iterator(dir / "data/navmesh")) out.push_back(e.path());
        return out;
    }
    fs::path dir;
};

TEST_F(NavBakeTest, AMeshBuiltAtALoadIsKeptAndTakenByTheNextLoadOfTheSameGeometry) {
    std::vector<Vector3> built, baked;
    EXPECT_EQ(Load(&built), NavMeshSource::Built);
    ASSERT_EQ(Cached().size(), 1u);
    EXPECT_EQ(Cached()[0].filename().string().rfind("yard-people-", 0), 0u);
    EXPECT_EQ(Load(&baked), NavMeshSource::Baked);
    EXPECT_EQ(Cached().size(), 1u);
    ASSERT_EQ(built.size(), baked.size());
    ASSERT_GE(built.size(), 3u) << "round the wall";
    for (size_t i = 0; i < built.size(); ++i) EXPECT_EQ(built[i], baked[i]);
}

TEST_F(NavBakeTest, ChangedGeometryIsBuiltAnewUnderItsOwnKey) {
    EXPECT_EQ(Load(), NavMeshSource::Built);
    // The wall grows to close the yard's west side too: the old bake must not be taken.
    std::ifstream in(dir / "yard.json");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    in.close();
    const std::string wall = "\"size\": [10, 2, 1]";
    ASSERT_NE(text.find(wall), std::string::npos);
    text.replace(text.find(wall), wall.size(), "\"size\": [30, 2, 1]");
    std::ofstream(dir / "yard.json") << text;
    std::vector<Vector3> corners;
    EXPECT_EQ(Load(&corners), NavMeshSource::Built);
    EXPECT_EQ(Cached().size(), 2u);
    float wide = 0;
    for (const Vector3& c : corners) wide = std::max(wide, std::fabs(c.x));
    EXPECT_GT(wide, 14.0f) << "round an end of the longer wall";
}

TEST_F(NavBakeTest, ADamagedOrForeignBakeIsPassedOverWithAWarningAndBuiltAgain) {
    struct Case {
        const char* what;
        void (*spoil)(const fs::path& bake, const fs::path& other);
        const char* why;
    } cases[] = {
        {"a byte of the mesh flipped",
         [](const fs::path& b, const fs::path&) {
             std::fstream f(b, std::ios::in | std::ios::out | std::ios::binary);
             f.seekg(200);
             char c = 0;
             f.read(&c, 1);
             c = char(c ^ 0x5a);
             f.seekp(200);
             f.write(&c, 1);
         },
         "damaged"},
        {"cut short", [](const fs::path& b, const fs::path&) { fs::resize_file(b, 300); },
         "cut short"},
        {"not a mesh at all", [](const fs::path& b, const fs::path&) { std::ofstream(b) << "{}"; },
         "not a navigation mesh file"},
        {"another geometry's bake under this one's name",
         [](const fs::path& b, const fs::path& other) {
             fs::copy_file(other, b, fs::copy_options::overwrite_existing);
         },
         "built from other geometry"},
    };
    // A bake of other geometry (the yard without its island) to put under the wrong name.
    EXPECT_EQ(Load(), NavMeshSource::Built);
    const fs::path bake = Cached().at(0);
    const fs::path other = dir / "other.nav";
    {
        std::ifstream in(dir / "yard.json");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        in.close();
        const std::string island = "[0, -0.1, 30]";
        ASSERT_NE(text.find(island), std::string::npos);
        std::string moved = text;
        moved.replace(moved.find(island), island.size(), "[0, -0.1, 31]");
        std::ofstream(dir / "yard.json") << moved;
        fs::remove(bake);
        EXPECT_EQ(Load(), NavMeshSource::Built);
        ASSERT_EQ(Cached().size(), 1u);
        fs::rename(Cached()[0], other);
        std::ofstream(dir / "yard.json") << text;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load();  // the good bake is in place (written again by the case before)
        ASSERT_TRUE(fs::exists(bake));
        c.spoil(bake, other);
        test::LogCapture log;
        std::vector<Vector3> corners;
        EXPECT_EQ(Load(&corners), NavMeshSource::Built);
        EXPECT_EQ(log.Count({"warning", bake.string(), c.why}), 1) << log.All();
        EXPECT_GE(corners.size(), 3u);
        EXPECT_EQ(Load(), NavMeshSource::Baked) << "the bake was written again, whole";
    }
}

TEST_F(NavBakeTest, BakesWrittenIntoAnAssetsRootAreTakenWithoutADataFolder) {
    DataFolder::SetPath("");
    {
        Engine engine;
        std::string error;
        ASSERT_TRUE(engine.scenes().LoadFileNow((dir / "yard.json").string(), &error)) << error;
        std::vector<std::string> files;
        ASSERT_TRUE(NavMesh::WriteBakes((dir / "assets/navmesh").string(), &files, &error))
            << error;
        ASSERT_EQ(files.size(), 2u) << "people and cars";
        for (const std::string& f : files) EXPECT_TRUE(fs::exists(dir / "assets/navmesh" / f));
    }
    EXPECT_EQ(Load(), NavMeshSource::Baked);
}

}  // namespace
}  // namespace convoy
