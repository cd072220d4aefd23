// Every sound the game can ask for is one of the clips the build makes: the paths the scenes and
// prefabs name, the paths the code names, and the paths the game's components load by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace convoy {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Use {
    std::string path;   // "Audio/click"
    std::string where;  // file and place
};

bool NamesASound(const std::string& s) {
    if (s.size() < 7) return false;
    std::string head = s.substr(0, 6);
    std::transform(head.begin(), head.end(), head.begin(), ::tolower);
    return head == "audio/";
}

void Strings(const json& j, const std::string& at, const std::string& file, std::vector<Use>* out) {
    if (j.is_string()) {
        if (NamesASound(j.get<std::string>()))
            out->push_back({j.get<std::string>(), file + ": " + at});
    } else if (j.is_object()) {
        for (auto& [k, v] : j.items()) Strings(v, at + "/" + k, file, out);
    } else if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i)
            Strings(j[i], at + "/" + std::to_string(i), file, out);
    }
}

std::vector<Use> AssetUses() {
    std::vector<Use> out;
    for (const char* dir : {"assets/scenes", "assets/prefabs"})
        for (auto& e : fs::recursive_directory_iterator(fs::path(CONVOY_SOURCE_DIR) / dir))
            if (e.path().extension() == ".json") {
                std::ifstream in(e.path());
                json j = json::parse(in, nullptr, false);
                EXPECT_FALSE(j.is_discarded()) << e.path();
                Strings(j, "", fs::relative(e.path(), CONVOY_SOURCE_DIR).string(), &out);
            }
    return out;
}

std::vector<Use> CodeUses() {
    std::vector<Use> out;
    const std::regex literal("\"([Aa]udio/[^\"\\\\]+)\"");
    for (auto& e : fs::recursive_directory_iterator(fs::path(CONVOY_SOURCE_DIR) / "src")) {
        if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
        std::ifstream in(e.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            for (std::sregex_iterator m(line.begin(), line.end(), literal), end; m != end; ++m)
                out.push_back({(*m)[1], fs::relative(e.path(), CONVOY_SOURCE_DIR).string() + ":" +
                                            std::to_string(n)});
    }
    return out;
}

// The clip a path names, as the game would load it; "" when it loads.
std::string Fault(const std::string& path) {
    fs::path file = fs::path(CONVOY_BINARY_DIR) / "assets" / AudioClip::FileFor(path);
    if (!fs::exists(file)) return "no " + file.string();
    AudioClip clip;
    std::string error;
    if (!AudioClip::ReadWav(file.string(), &clip, &error)) return error;
    if (clip.sampleCount() == 0) return file.string() + " holds no sound";
    return {};
}

TEST(SoundPaths, EverySoundTheScenesAndPrefabsNameIsAClipOfTheBuild) {
    std::vector<Use> uses = AssetUses();
    EXPECT_GT(uses.size(), 15u);  // the scan sees the scenes' sounds
    for (const Use& u : uses) EXPECT_EQ(Fault(u.path), "") << u.path << " at " << u.where;
}

TEST(SoundPaths, EverySoundTheCodeNamesIsAClipOfTheBuild) {
    std::vector<Use> uses = CodeUses();
    std::set<std::string> seen;
    for (const Use& u : uses) seen.insert(u.path);
    // The code's own sounds are found (the scan reads what it should).
    for (const char* p : {"Audio/Board", "Audio/Radio", "Audio/GearShift", "Audio/Typewriter"})
        EXPECT_TRUE(seen.count(p)) << p;
    for (const Use& u : uses) EXPECT_EQ(Fault(u.path), "") << u.path << " at " << u.where;
}

TEST(SoundPaths, TheSoundsTheGamesComponentsLoadByNameAreClipsOfTheBuild) {
    // Loaded by path by the combat levels' manager and HUD, the room and atmosphere effects and
    // the combat menu's buttons.
    for (const char* p :
         {"Audio/success", "Audio/Gong", "Audio/Tap", "Audio/Alarm", "Audio/click",
          "Audio/DoorOpen", "Audio/DoorClose", "Audio/DoorSlam", "Audio/ClownLaugh1",
          "Audio/ClownLaugh2", "Audio/GhostDisappear", "Audio/Knocking", "Audio/ScreamMale",
          "Audio/ScreamFemale", "Audio/DemonGirl", "Audio/MonsterRoar", "Audio/Dead",
          "Audio/ClownScream"})
        EXPECT_EQ(Fault(p), "") << p;
    // And the check itself tells a missing clip.
    EXPECT_NE(Fault("Audio/NoSuchClip"), "");
}

}  // namespace
}  // namespace convoy
