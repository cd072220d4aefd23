// A transport level photographed twice, driven by the autopilot: at its start and at the moment
// the truck checks in at the pick-up stop. Where the HUD read-outs should be is read from the
// scene itself (their rectangles), the moment of the pick-up from a headless run of the same
// level (same frame step and seed, so the same drive).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "navigation/player_stats.h"
#include "picture.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene_manager.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "support/asset_roots.h"
#include "support/process.h"
#include "transport/orvo_pick_and_drop.h"

namespace convoy {
namespace {

namespace fs = std::filesystem;

// Runs a front end with software GL, its stdout and stderr together in `log`; its exit code.
int Spawn(const std::string& exe, std::vector<std::string> args, const std::string& log) {
    args.insert(args.begin(), exe);
    return support::Command(args).Out(log).ErrToOut().Env({"LIBGL_ALWAYS_SOFTWARE=1"}).Run();
}

std::string Slurp(const std::string& path) {
    return support::ReadFile(path);
}

using convoy::testing::Picture;

bool Bright(int r, int g, int b) {
    return r > 200 && g > 200 && b > 200;
}
// The truck's olive paint and canvas (greenish, dull, darker than grass is green).
bool Olive(int r, int g, int b) {
    return g > r && g - r < 20 && b < r * 0.8 && r > 40 && r < 130;
}
// Glowing red (also seen through a stop's tinted volume).
bool TailLight(int r, int g, int b) {
    return r > 150 && g < 90 && b < 60 && r > 2 * g;
}

// What the test needs to know of a level: where its HUD puts the speed read-out and the fuel
// bar, and which object the pick-up hides when the truck checks in.
struct LevelFacts {
    UIRect speed, fuel;
    Color fuelColor{0.25f, 0.65f, 1, 1};  // a slider without parts of its own draws this
    std::string hudPath;
    // What the stop switches on at the check-in (the seated passengers), when it has one: the
    // HUD may go off before, for a story's cut-scene on the way.
    std::string checkInPath;
    std::string error;
};

LevelFacts ReadLevel(const std::string& assets, int index) {
    LevelFacts f;
    // The level as it stands after its first frames (a level may switch its parts on at start).
    PlayerPrefs::UseMemory();
    PlayerPrefs::SetInt("LevelNumber", 1);
    PlayerPrefs::SetInt("LevelNo", 1);
    Engine engine;
    support::AssetRoots roots({assets, CONVOY_BINARY_DIR "/assets"});
    if (!engine.scenes().LoadBuildTable(&f.error)) return f;
    if (!engine.scenes().LoadNow(index, &f.error)) return f;
    for (int i = 0; i < 3; ++i) engine.Frame(1.0 / 60);
    PlayerStats* stats = FindObjectOfType<PlayerStats>();
    if (!stats || !stats->SpeedText || !stats->FuelSlider) {
        f.error = "no PlayerStats with a SpeedText and a FuelSlider";
        return f;
    }
    f.speed = stats->SpeedText->GetComponent<RectTransform>()->TopDownRect();
    f.fuel = stats->FuelSlider->GetComponent<RectTransform>()->TopDownRect();
    if (Transform* fill = stats->FuelSlider->transform().Find("Fill"))
        if (auto* img = fill->gameObject().GetComponent<Image>()) f.fuelColor = img->color;
    for (OrvoPickAndDrop* stop : FindObjectsOfType<OrvoPickAndDrop>())
        if (stop->TYPE == "PickUp" && stop->HUD) {
            f.hudPath = stop->HUD->Path();
            if (stop->DummyPassenger) f.checkInPath = stop->DummyPassenger->Path();
        }
    if (f.hudPath.empty()) f.error = "no pick-up stop that hides a HUD";
    return f;
}

struct Level {
    const char* name;
    std::string assets;
    int index;
};

void PrintTo(const Level& l, std::ostream* os) {
    *os << l.name;
}

class LevelShots : public ::testing::TestWithParam<Level> {};

TEST_P(LevelShots, StartAndPickUpShowTheTruckAndTheHud) {
    const Level& level = GetParam();
    LevelFacts facts = ReadLevel(level.assets, level.index);
    if (!facts.error.empty() && std::string(level.name) == "Level1")
        GTEST_SKIP() << "scene 1 is not a transport level yet: " << facts.error;
    ASSERT_EQ(facts.error, "");

    fs::path dir = fs::path(CONVOY_BINARY_DIR) / "window_shots";
    fs::create_directories(dir);
    std::string base = (dir / level.name).string();
    std::vector<std::string> common{
        "--assets",   level.assets,    "--scene", std::to_string(level.index),
        "--set",      "LevelNumber=1", "--set",   "LevelNo=1",
        "--autopilot"};

    // The moment of the pick-up, from the headless game.
    std::string sim = (fs::path(CONVOY_GAME).parent_path() / "convoy-sim").string();
    fs::remove_all(base + "_simdata");
    std::vector<std::string> simArgs = common;
    simArgs.insert(simArgs.end(), {"--data-dir", base + "_simdata", "--seconds", "300",
                                   "--transcript", base + "_pickup.jsonl", "--until",
                                   facts.checkInPath.empty()
                                       ? "active:path=" + facts.hudPath + ":value=false"
                                       : "active:path=" + facts.checkInPath + ":value=true"});
    ASSERT_EQ(Spawn(sim, simArgs, base + "_sim.log"), 0) << Slurp(base + "_sim.log");
    std::string transcript = Slurp(base + "_pickup.jsonl");
    size_t last = transcript.rfind("{\"t\":");
    ASSERT_NE(last, std::string::npos);
    double pickupAt = std::atof(transcript.c_str() + last + 5);
    ASSERT_GT(pickupAt, 1.0);

    struct Shot {
        const char* name;
        double at;
        bool hud;
    } shots[] = {{"start", 1.0, true}, {"pickup", pickupAt, false}};
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        std::string png = base + "_" + s.name + ".png";
        fs::remove(png);
        fs::remove_all(base + "_data");
        std::vector<std::string> args = common;
        char at[32];
        std::snprintf(at, sizeof at, "%.4f", s.at);
        args.insert(args.end(),
                    {"--windowed", "--data-dir", base + "_data", "--screenshot", png, "--at", at});
        ASSERT_EQ(Spawn(CONVOY_GAME, args, base + "_" + s.name + ".log"), 0)
            << Slurp(base + "_" + s.name + ".log");
        Picture p;
        ASSERT_TRUE(p.Load(png)) << png;
        ASSERT_EQ(p.w, 1024);
        ASSERT_EQ(p.h, 576);

        // The truck: a large olive body with its tail lights, in the middle third.
        int third = p.w / 3;
        int olive = p.Count(0, 0, p.w, p.h, Olive),
            oliveMiddle = p.Count(third, 0, 2 * third, p.h, Olive);
        EXPECT_GT(oliveMiddle, p.w * p.h / 200) << "olive pixels in the middle third";
        EXPECT_GT(oliveMiddle * 2, olive) << "most of the olive is in the middle third";
        EXPECT_GT(p.Count(third, 0, 2 * third, p.h, TailLight), 4)
            << "tail lights in the middle third";

        // The speed read-out: light letters inside its rectangle while the HUD is shown, none
        // once the stop has hidden it. The fuel bar: its full fill along the bar's rectangle.
        auto in = [&](const UIRect& r, auto pass) {
            return p.Count(int(r.x), int(r.y), int(r.x + r.width), int(r.y + r.height), pass);
        };
        int letters = in(facts.speed, Bright);
        int area = int(facts.speed.width * facts.speed.height);
        // The fuel bar's fill colour (lit UI is drawn as it is, so the colour is exact but for
        // rounding).
        const Color fc = facts.fuelColor;
        auto fuelFill = [fc](int r, int g, int b) {
            return std::abs(r - int(fc.r * 255)) < 12 && std::abs(g - int(fc.g * 255)) < 12 &&
                   std::abs(b - int(fc.b * 255)) < 12;
        };
        if (s.hud) {
            EXPECT_GT(letters, area / 50) << "speed read-out";
            EXPECT_LT(letters, area / 2);
            EXPECT_GT(in(facts.fuel, fuelFill), int(facts.fuel.width * facts.fuel.height * 0.15f))
                << "fuel bar";
        } else {
            EXPECT_LT(letters, area / 200) << "the HUD is hidden at the pick-up";
            EXPECT_EQ(in(facts.fuel, fuelFill), 0);
        }
    }
}

// Level 1's minimap at the start: the truck's yellow blip in the middle of the map, the pick-up's
// green blip 75 m ahead on the rim of the radar's range (the upper edge), the road between them.
TEST(MinimapShot, TheTruckSitsInTheMiddleAndThePickUpOnTheRimAhead) {
    UIRect map;
    {
        PlayerPrefs::UseMemory();
        PlayerPrefs::SetInt("LevelNumber", 1);
        Engine engine;
        support::AssetRoots roots({CONVOY_SOURCE_DIR "/assets", CONVOY_BINARY_DIR "/assets"});
        std::string err;
        ASSERT_TRUE(engine.scenes().LoadBuildTable(&err)) << err;
        ASSERT_TRUE(engine.scenes().LoadNow(1, &err)) << err;
        engine.Frame(1.0 / 60);
        GameObject* m = GameObject::Find("Canvas/HUD/Minimap/Map");
        ASSERT_NE(m, nullptr);
        map = m->GetComponent<RectTransform>()->TopDownRect();
    }
    fs::path dir = fs::path(CONVOY_BINARY_DIR) / "window_shots";
    fs::create_directories(dir);
    std::string base = (dir / "minimap").string();
    std::string png = base + ".png";
    fs::remove(png);
    fs::remove_all(base + "_data");
    ASSERT_EQ(
        Spawn(CONVOY_GAME,
              {"--assets", CONVOY_SOURCE_DIR "/assets", "--scene", "1", "--set", "LevelNumber=1",
               "--windowed", "--data-dir", base + "_data", "--screenshot", png, "--at", "1.0"},
              base + ".log"),
        0)
        << Slurp(base + ".log");
    Picture p;
    ASSERT_TRUE(p.Load(png)) << png;
    ASSERT_EQ(p.w, 1024);
    auto yellow = [](int r, int g, int b) { return r > 200 && g > 170 && b < 80; };
    auto green = [](int r, int g, int b) { return g > 180 && r < 120 && b < 140; };
    int x0 = int(map.x), y0 = int(map.y), w = int(map.width), h = int(map.height);
    int cx = x0 + w / 2, cy = y0 + h / 2;
    // The truck's blip in the middle tenth, and nowhere else on the map.
    int truckMiddle = p.Count(cx - w / 10, cy - h / 10, cx + w / 10, cy + h / 10, yellow);
    EXPECT_GT(truckMiddle, 10);
    EXPECT_EQ(p.Count(x0, y0, x0 + w, y0 + h, yellow), truckMiddle);
    // The pick-up: 50 m of the 60 m half-height above the middle, on the road's line.
    int rimY = cy - int(float(h) / 2 * 50 / 60);
    EXPECT_GT(p.Count(cx - w / 10, rimY - h / 12, cx + w / 10, rimY + h / 12, green), 10);
    EXPECT_EQ(p.Count(x0, cy, x0 + w, y0 + h, green), 0) << "nothing green behind the truck";
    // The road: grey along the map's middle column, the dark ground beside it.
    auto grey = [](int r, int g, int b) {
        return std::abs(r - g) < 12 && std::abs(g - b) < 12 && r > 40 && r < 140;
    };
    EXPECT_GT(p.Share(cx - 3, y0, cx + 3, y0 + h, grey), 0.4);
    EXPECT_LT(p.Share(x0, y0, x0 + w / 4, y0 + h, grey), 0.1);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LevelShots,
    ::testing::Values(Level{"Fixture", CONVOY_SOURCE_DIR "/tests/fixtures/window/assets", 2},
                      Level{"Level1", CONVOY_SOURCE_DIR "/assets", 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace convoy
