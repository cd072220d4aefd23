/*
 * Feeds key, mouse and axis changes straight into the static Input state and reads them back, with
 * no window involved. A change is visible at once, and Engine::Frame then moves the state on: it
 * ends key edges, eases axes towards their keys and restarts the mouse movement. The order of
 * setters, checks and frames in each test therefore matters. Unknown names are harmless and give
 * None, false or 0.
 */
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"

namespace convoy {
namespace {

TEST(InputTest, KeyEdgesLastOneFrame) {
    Engine engine;
    Input::SetKey(KeyCode::Space, true);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey("space"));
    engine.Frame(0.02);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    Input::SetKey(KeyCode::Space, false);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    engine.Frame(0.02);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));

    // A tap: down during its frame, up during the next.
    Input::TapKey(Input::KeyFromName("back"));
    // The name "back" stands for Escape, so the tap counts as a press of the back key.
    EXPECT_TRUE(Input::BackPressed());
    engine.Frame(0.02);
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    engine.Frame(0.02);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
}

TEST(InputTest, VirtualButtonsFollowTheirKeys) {
    Engine engine;
    Input::SetMouseButton(0, true);
    EXPECT_TRUE(Input::GetButtonDown("Fire1"));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetButton("Fire2"));
    engine.Frame(0.02);
    Input::SetMouseButton(0, false);
    Input::SetKey(KeyCode::LeftControl, true);  // the other key of the same button
    EXPECT_TRUE(Input::GetButton("Fire1"));
    // Fire1 is held by Control and released by the mouse in the same frame. Edges come from the
    // single keys, so both answers are true together.
    EXPECT_TRUE(Input::GetButtonUp("Fire1"));
    EXPECT_FALSE(Input::GetButton("Warp"));
}

TEST(InputTest, KeyNames) {
    struct Case {
        const char* name;
        KeyCode key;
    };
    for (const Case& c : std::vector<Case>{{"back", KeyCode::Escape},
                                           {"Escape", KeyCode::Escape},
                                           {"a", KeyCode::A},
                                           {"UpArrow", KeyCode::UpArrow},
                                           {"up", KeyCode::UpArrow},
                                           {"3", KeyCode::Alpha3},
                                           {"enter", KeyCode::Return},
                                           {"F12", KeyCode::F12},
                                           {"warp", KeyCode::None}})
        EXPECT_EQ(Input::KeyFromName(c.name), c.key) << c.name;
}

TEST(InputTest, AxesFromKeysEaseAndAPadTakesOver) {
    Engine engine;
    Input::SetKey(KeyCode::D, true);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    engine.Frame(0.1);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-5);  // 3 units a second
    // Five more steps of 0.3 would pass 1, and the axis stops exactly there.
    for (int i = 0; i < 5; ++i) engine.Frame(0.1);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    Input::SetKey(KeyCode::A, true);  // both: they cancel
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    // A value set directly is used at once, without easing, and wins over the two keys still held.
    Input::SetAxis("Horizontal", -0.5f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), -0.5f);
    // Values out of range are cut to 1.
    Input::SetAxis("Vertical", 3);
    EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f);

    Input::SetMousePosition(100, 50);
    // Makes (100, 50) the starting point, so only the next move counts: 110 - 100 = 10 and 40 - 50
    // = -10.
    engine.Frame(0.02);
    Input::SetMousePosition(110, 40);
    EXPECT_EQ(Input::GetAxis("Mouse X"), 10.0f);
    EXPECT_EQ(Input::GetAxis("Mouse Y"), -10.0f);
    engine.Frame(0.02);
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Unknown"), 0.0f);
}

}  // namespace
}  // namespace convoy
