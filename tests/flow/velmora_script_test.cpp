// The studio logo intro: 8 s on the first visit of the menu in a run, skipped afterwards.
#include "flow/velmora_script.h"

#include <gtest/gtest.h>

#include "menu_harness.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace convoy {
namespace {

using testing::MenuWorld;
// Each wait of a chain ends on the frame that reaches it (whole seconds are whole frames), so the
// times are exact; the slack is only for reading them as floats.
constexpr double kExact = 1e-4;

class VelmoraScriptTest : public ::testing::Test {
  protected:
    void SetUp() override { PlayerPrefs::SetInt("showConsent", 1); }  // answered before
    float LogoAlpha() { return world.Obj("Intro/Logo")->GetComponent<Image>()->color.a; }
    float NameAlpha() { return world.Obj("Intro/Logo/Name")->GetComponent<Text>()->color.a; }
    MenuWorld world;
};

TEST_F(VelmoraScriptTest, IntroFadesTheLogoInAndOutAndEndsWithTheMusicAfterEightSeconds) {
    world.Load("boot.json");
    EXPECT_EQ(LogoAlpha(), 0.0f);  // transparent at once, with the name drawn on it
    EXPECT_EQ(NameAlpha(), 0.0f);
    EXPECT_FALSE(VelmoraScript::GameStart);
    world.Run(0.9);
    EXPECT_EQ(LogoAlpha(), 0.0f);
    EXPECT_NE(world.Obj("Intro/Logo")->transform().localPosition(), Vector3::zero());
    world.Run(0.2);
    EXPECT_EQ(world.Obj("Intro/Logo")->transform().localPosition(), Vector3::zero());
    world.Run(1.5);  // 2.6 s: half way in
    EXPECT_GT(LogoAlpha(), 0.3f);
    EXPECT_LT(LogoAlpha(), 0.7f);
    world.Run(2.0);  // 4.6 s: in
    EXPECT_EQ(LogoAlpha(), 1.0f);
    EXPECT_EQ(NameAlpha(), 1.0f);
    EXPECT_EQ(world.Obj("Intro/BG")->GetComponent<Image>()->color.a, 1.0f);
    world.Run(2.5);  // 7.1 s: half way out
    EXPECT_GT(LogoAlpha(), 0.3f);
    EXPECT_LT(LogoAlpha(), 0.7f);
    EXPECT_TRUE(world.Active("Intro"));
    EXPECT_FALSE(world.Active("Music"));
    ASSERT_TRUE(world.RunUntil([&] { return world.Active("Music"); }, 2.0));
    EXPECT_EQ(LogoAlpha(), 0.0f);
    EXPECT_FALSE(world.Active("Intro"));
    EXPECT_NEAR(Time::time(), 8.0, kExact);
}

TEST_F(VelmoraScriptTest, ALaterVisitInTheSameRunSkipsTheIntro) {
    world.Load("boot.json");
    world.Run(1.0);
    world.Load("boot.json");
    world.Frame();
    EXPECT_FALSE(world.Active("Intro"));
    EXPECT_TRUE(world.Active("Music"));
}

TEST(VelmoraScriptFrozenTest, TheIntroWaitsWhileTheConsentQuestionIsOpen) {
    MenuWorld world;
    world.Load("boot.json");
    world.Run(10.0);
    EXPECT_TRUE(world.Active("Intro"));
    ASSERT_TRUE(Registry::CallOn(*world.Obj("Consent"), "ConsentScript", "Yes", {}, nullptr));
    world.Run(8.1);
    EXPECT_FALSE(world.Active("Intro"));
    EXPECT_TRUE(world.Active("Music"));
}

}  // namespace
}  // namespace convoy
