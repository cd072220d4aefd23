// The combat menu's world map, through convoy-sim from the boot screens: the World Map button
// opens it on the first level's pin, and the arrow keys walk the marker along the campaign's
// road, through the bends without stopping.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sim_run.h"

namespace convoy::testing {
namespace {

class WorldMapSim : public SimTest {};

TEST_F(WorldMapSim, TheArrowKeysWalkTheMarkerFromPinToPinThroughTheBends) {
    // A script's key steps in a row tap their keys on the same frame.
    SimRun r =
        Sim({"--scene", "0", "--set", "showConsent=1", "--trace-text", "--seconds", "120"},
            R"([{"wait_for": {"kind": "active", "path": "Canvas/Menu/FirstScreen", "value": true}},
                    {"wait": 3},
                    {"click": "Canvas/Menu/FirstScreen/Combat"},
                    {"wait_for": {"kind": "active", "path": "Canvas/Menu/CombatSelection", "value": true}},
                    {"wait": 1.5},
                    {"click": "Canvas/Menu/CombatSelection/World Map"},
                    {"wait": 0.5},
                    {"key": "right"}, {"key": "left"},
                    {"wait": 1},
                    {"key": "right"},
                    {"wait": 0.5},
                    {"key": "left"},
                    {"wait": 3},
                    {"key": "right"},
                    {"wait": 5},
                    {"key": "left"},
                    {"wait": 5}])");
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string label = "\"path\":\"Canvas/Menu/WorldMap/Selected\"";
    std::vector<std::pair<double, std::string>> seen;
    for (const std::string& l : r.lines) {
        size_t at = l.find(label);
        if (at == std::string::npos) continue;
        size_t text = l.find("\"text\":\"", at) + 8;
        seen.push_back(
            {std::stod(l.substr(l.find("\"t\":") + 4)), l.substr(text, l.rfind('"') - text)});
    }
    // Opened on level 1's pin. Both keys at once mean left: there is no pin left of it. Right:
    // level 2's pin, 5.1 m at 3 m/s; the left key on the way is ignored. Right again: on
    // through the bend without stopping, 10.4 m, to level 3's. Left: back through the bend.
    std::vector<std::string> texts;
    for (auto& s : seen) texts.push_back(s.second);
    ASSERT_EQ(texts, (std::vector<std::string>{"Current Level: Level1", "Current Level: Level2",
                                               "Current Level: Level3", "Current Level: Level2"}));
    EXPECT_NEAR(seen[1].first - seen[0].first, 0.5 + 1 + 5.1 / 3, 0.1);
    EXPECT_NEAR(seen[2].first - seen[1].first, 0.5 + 3 - 5.1 / 3 + 10.4 / 3, 0.1);
    EXPECT_NEAR(seen[3].first - seen[2].first, 5 - 10.4 / 3 + 10.4 / 3, 0.1);
}

}  // namespace
}  // namespace convoy::testing
