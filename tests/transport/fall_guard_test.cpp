// FallGuard: a player that drops out of the world is put back at rest at the start of the level
// being played: the level loader's start point for that level, else where the player started.
#include "transport/fall_guard.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/physics/physics.h"
#include "transport_scene.h"

namespace convoy {
namespace {

class FallGuardTest : public testing::TransportScene {
  protected:
    void LoadYard(int level) {
        PlayerPrefs::SetInt("LevelNumber", level);
        std::string error;
        ASSERT_TRUE(engine.scenes().LoadFileNow(
            CONVOY_SOURCE_DIR "/tests/fixtures/transport/scenes/fall_guard.json", &error))
            << error;
        Frame();
    }
    std::string GuardLog() const {
        std::string all;
        for (auto& e : events)
            if (e.kind == "log" && e.fields.find("FallGuard") != std::string::npos)
                all += e.fields + "\n";
        return all;
    }
};

TEST_F(FallGuardTest, AVehicleOverTheEdgeIsBackAtRestAtTheStartOfTheLevelPlayed) {
    struct Case {
        int level;
        Vector3 start;
        const char* named;
    };
    for (const Case& c : {Case{1, {2, 0.5f, 2}, "put back at \\\"Starts/Start1\\\""},
                          Case{2, {-2, 0.5f, 2}, "put back at \\\"Starts/Start2\\\""},
                          // The loader places nothing for this level: where the scene put it.
                          Case{3, {0, 0.5f, 0}, "put back where it started (0.0, 0.5, 0.0)"}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        events.clear();
        LoadYard(c.level);
        GameObject* vehicle = Obj("Vehicle");
        auto* body = vehicle->GetComponent<Rigidbody>();
        ASSERT_LT(Vector3::Distance(vehicle->transform().position(), c.start), 1e-3f);
        const Quaternion turned = vehicle->transform().rotation();

        // Driven off the open edge of the yard.
        vehicle->transform().SetPosition({7, 0.5f, 0});
        body->velocity = {6, 0, 0};
        float lowest = 0;
        ASSERT_TRUE(RunUntil(
            [&] {
                lowest = std::min(lowest, vehicle->transform().position().y);
                return !GuardLog().empty();
            },
            10));
        EXPECT_LT(lowest, -9.0f);  // it did fall, down to the guard's height
        EXPECT_NE(GuardLog().find("\\\"Vehicle\\\" fell out of the world"), std::string::npos)
            << GuardLog();
        EXPECT_NE(GuardLog().find(c.named), std::string::npos) << GuardLog();
        EXPECT_LT(Vector3::Distance(vehicle->transform().position(), c.start), 0.1f);
        EXPECT_LT(body->velocity.magnitude(), 0.5f);
        EXPECT_GT(Quaternion::Dot(vehicle->transform().rotation(), turned), 0.9999f);

        // It stays where it was put, on the yard; its tagged bumper is no second player, and the
        // player on foot was left alone.
        Run(2);
        EXPECT_LT(Vector3::Distance(vehicle->transform().position(), c.start), 0.1f);
        EXPECT_EQ(Count("log", "FallGuard"), 1) << GuardLog();
        EXPECT_EQ(Obj("Walker")->transform().position(), Vector3(-3, 0, -3));
    }
}

TEST_F(FallGuardTest, APlayerOnFootBelowTheWorldIsBackWhereItStarted) {
    LoadYard(1);
    GameObject* walker = Obj("Walker");
    walker->transform().SetPosition({-3, -9.9f, -3});
    Run(0.1);
    EXPECT_TRUE(GuardLog().empty()) << "above the guard's height: " << GuardLog();
    walker->transform().SetPosition({40, -10.5f, 12});
    Frame();
    EXPECT_EQ(walker->transform().position(), Vector3(-3, 0, -3));
    EXPECT_NE(GuardLog().find("\\\"Walker\\\" fell out of the world at (40.0, -10.5, 12.0); put "
                              "back where it started (-3.0, 0.0, -3.0)"),
              std::string::npos)
        << GuardLog();
}

}  // namespace
}  // namespace convoy
