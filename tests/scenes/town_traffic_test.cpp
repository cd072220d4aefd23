// Scene 1's busy town with the autopilot at the wheel of the career's bus: the levels end at
// their completion panel, the bus stands at red lights on its way, never drives into one whose
// lane it is in (a light's name says where its traffic comes from) and keeps out of the one-way
// street's wrong way.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>

#include "sim_run.h"

namespace convoy {
namespace {

using testing::SimRun;

class TownTrafficSim : public testing::SimTest {};

// The bus's heading (degrees) at the last pose written at or before line `at`.
double HeadingBefore(const SimRun& r, int at) {
    static const std::regex euler("\"euler\":\\[[^,]+,([^,]+),");
    for (int i = at; i >= 0; --i) {
        std::smatch m;
        if (r.lines[size_t(i)].find("\"kind\":\"pose\"") != std::string::npos &&
            std::regex_search(r.lines[size_t(i)], m, euler))
            return std::stod(m[1]);
    }
    return NAN;
}

TEST_F(TownTrafficSim, TheBusStandsAtRedLightsAndNeverDrivesIntoOneOfItsOwnLane) {
    static const std::regex through(
        "goes through \\\\\"Traffic/Lights/Light [-0-9]+ [-0-9]+ from "
        "the (north|south|east|west)\\\\\" on stop");
    for (int level : {1, 5}) {
        SCOPED_TRACE("level " + std::to_string(level));
        SimRun r =
            Sim({"--scene", "1", "--seed", std::to_string(100 + level), "--set-string",
                 "GameMode=Career", "--set", "LevelNumber=" + std::to_string(level), "--autopilot",
                 "--seconds", "900", "--watch", "Career/Big Rig", "--watch-every", "0.1", "--until",
                 "active:path=Career/UI/Complete:value=true"});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_GE(r.CountOf("autopilot: waits at the red light \\\"Traffic/Lights/"), 1);
        EXPECT_EQ(r.CountOf("was run over"), 0);
        // It keeps out of the one-way street's wrong way (the lane that scores standing or
        // driving against it).
        EXPECT_EQ(r.CountOf(" left lane\""), 0);
        // Going through a light on stop happens only where a turn's swing crosses another lane's
        // stop line: the bus never heads the way the light's own traffic goes.
        for (int i = 0; i < int(r.lines.size()); ++i) {
            std::smatch m;
            if (!std::regex_search(r.lines[size_t(i)], m, through)) continue;
            const std::string from = m[1];
            const double lane = from == "south"   ? 0
                                : from == "west"  ? 90
                                : from == "north" ? 180
                                                  : 270;
            const double heading = HeadingBefore(r, i);
            ASSERT_FALSE(std::isnan(heading));
            const double off = std::fabs(std::remainder(heading - lane, 360.0));
            EXPECT_GT(off, 45.0) << r.lines[size_t(i)] << " heading " << heading;
        }
    }
}

}  // namespace
}  // namespace convoy
