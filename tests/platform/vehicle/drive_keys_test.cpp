// Keys and pad reach the vehicle only through the player's MobileInput, and only while used.
#include "platform/vehicle/drive_keys.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace convoy {
namespace {

struct Values {
    float accelerator, brake, steering, handbrake;
    bool operator==(const Values&) const = default;
};

Values Read(Component& c) {
    auto get = [&](const char* f) {
        Data d;
        EXPECT_TRUE(Registry::GetField(c, f, &d));
        return float(d.AsNumber());
    };
    return {get("accelerator"), get("brake"), get("steering"), get("handbrake")};
}

TEST(DriveKeys, KeysAndPadDriveWhileUsedAndLetGoOnce) {
    Engine engine;
    GameObject* canvas = GameObject::Create("Canvas");
    Component* input = canvas->AddComponent("MobileInput");
    ASSERT_NE(input, nullptr);
    DriveKeys keys;

    struct Step {
        DriveState s;
        bool writes;
        Values after;
    } steps[] = {
        {{}, false, {0, 0, 0, 0}},
        {{.up = true, .left = true}, true, {1, 0, -1, 0}},
        {{.up = true, .left = true, .right = true}, true, {1, 0, 0, 0}},  // both ways: straight
        {{.down = true, .handbrake = true}, true, {0, 1, 0, 1}},
        {{}, true, {0, 0, 0, 0}},  // let go: zero, once
        {{.padSteer = 0.4f, .padAccelerator = 0.7f}, true, {0.7f, 0, 0.4f, 0}},
        {{.right = true, .padSteer = -0.5f},
         true,
         {0, 0, -0.5f, 0}},  // the stick wins the steering
        {{}, true, {0, 0, 0, 0}},
    };
    for (const Step& st : steps) {
        EXPECT_EQ(keys.Apply(st.s), st.writes);
        EXPECT_EQ(Read(*input), st.after);
    }
    // Idle keys leave alone what another control set.
    Registry::SetField(*input, "accelerator", Data(0.6f), nullptr);
    EXPECT_FALSE(keys.Apply({}));
    EXPECT_FLOAT_EQ(Read(*input).accelerator, 0.6f);
}

}  // namespace
}  // namespace convoy
