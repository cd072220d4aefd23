#include "app/nav_bake.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/scene_manager.h"
#include "platform/nav/nav_mesh.h"
#include "platform/prefs/player_prefs.h"

namespace convoy {

namespace {

// The starts a scene can have: as it is, and as each mode and level loads it. Scenes read these
// two keys when they load to switch on the objects of the mode and level played.
struct Variant {
    const char* mode;  // "GameMode", or null to leave it unset
    int level;         // "LevelNumber", or 0 to leave it unset
};
std::vector<Variant> Variants() {
    std::vector<Variant> out{{nullptr, 0}};
    for (const char* mode : {"Campaign", "Career"})
        for (int level = 1; level <= 10; ++level) out.push_back({mode, level});
    return out;
}

}  // namespace

bool BakeNavMeshes(const std::string& assets, const std::string& folder, std::string* report,
                   std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        *error = "cannot create " + folder + ": " + ec.message();
        return false;
    }
    Assets::SetRoots({assets});
    std::vector<BuildEntry> table;
    {
        Engine engine;
        if (!engine.scenes().LoadBuildTable(error)) return false;
        table = engine.scenes().buildTable();
    }
    std::set<std::string> wanted;
    for (const BuildEntry& entry : table) {
        size_t before = wanted.size();
        for (const Variant& v : Variants()) {
            PlayerPrefs::UseMemory();
            if (v.mode) PlayerPrefs::SetString("GameMode", v.mode);
            if (v.level) PlayerPrefs::SetInt("LevelNumber", v.level);
            Random::InitState(1);
            Engine engine;
            engine.scenes().SetBuildTable(table);
            std::string loadError;
            if (!engine.scenes().LoadNow(entry.index, &loadError)) {
                *error = loadError;
                return false;
            }
            std::vector<std::string> files;
            if (!NavMesh::WriteBakes(folder, &files, error)) return false;
            wanted.insert(files.begin(), files.end());
        }
        *report += entry.file + ": " + std::to_string(wanted.size() - before) + " bake(s)\n";
    }
    // Bakes of geometry that no scene has any more.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->path().extension() == ".nav" && !wanted.count(name)) {
            fs::remove(it->path(), ec);
            *report += "removed " + name + "\n";
        }
    }
    return true;
}

}  // namespace convoy
