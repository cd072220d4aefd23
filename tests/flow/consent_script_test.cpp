// The consent question: asked, with the game frozen, until it is answered.
#include "flow/consent_script.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "menu_harness.h"
#include "platform/core/time.h"
#include "platform/prefs/player_prefs.h"
#include "platform/services/ad_mediation.h"

namespace convoy {
namespace {

using testing::MenuWorld;

// The reference is good as long as `w` keeps this scene, so a test that builds a second world must
// ask again.
ConsentScript& Consent(MenuWorld& w) {
    return *w.Obj("Consent")->GetComponent<ConsentScript>();
}

TEST(ConsentScriptTest, FirstLaunchShowsTheDialogWithTheGameFrozen) {
    MenuWorld world;
    world.Load("boot.json");
    world.Run(1.0);
    EXPECT_TRUE(world.Active("Consent/Dialog"));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(ConsentScript::showConsent());
    EXPECT_FALSE(ConsentScript::getuserconsent());
    // Frozen: the boot sequence has not moved on.
    world.Run(12.0);
    // 13 s have been run by now, yet with the time scale at 0 the disclaimer is still up and the
    // menu has not come.
    EXPECT_TRUE(world.Active("Boot/Disclaimer"));
    EXPECT_FALSE(world.Active("Menu"));
}

TEST(ConsentScriptTest, NoBannerAppearsWhileTheQuestionIsUpAndTheOneAskedForComesAfter) {
    MenuWorld world;
    world.Load("boot.json");
    world.Frame();
    AdMediation& ads = AdMediation::Current();
    ads.ShowBanner(ads.NewBannerView(), 1);
    world.Run(5.0);  // real time goes on while the game is frozen: the banner has loaded
    EXPECT_TRUE(ads.Showing().empty());
    Consent(world).Yes();
    ASSERT_EQ(ads.Showing().size(), 1u);
    EXPECT_EQ(ads.Showing()[0].placement, 1);
    // Asked again (the dialog reopened): a new banner waits again; the one up stays.
    Consent(world).ShowConsentDialog();
    ads.ShowBanner(ads.NewBannerView(), 4);
    world.Run(3.0);
    EXPECT_EQ(ads.Showing().size(), 1u);
    Consent(world).Decline();
    EXPECT_EQ(ads.Showing().size(), 2u);
}

// One way to leave the question, with what it must store and what the player sees now and at the
// next launch.
struct AnswerCase {
    const char* name;
    std::function<void(ConsentScript&)> answer;
    int showConsent, setConsent;  // stored afterwards (-1: never written)
    bool dialogAfter;
    bool askedAtNextLaunch;
};

class ConsentAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ConsentAnswerTest, StoresTheAnswerAndDecidesTheNextLaunch) {
    const AnswerCase& c = GetParam();
    // Held by pointer so that the first world can be destroyed in mid-test, which stands for the
    // end of a launch.
    auto world = std::make_unique<MenuWorld>();
    world->Load("boot.json");
    world->Frame();
    c.answer(Consent(*world));
    EXPECT_EQ(world->Active("Consent/Dialog"), c.dialogAfter);
    // -1 stands for a missing key and keeps it apart from a stored 0: No writes 0 to setConsent,
    // while opening the privacy policy writes nothing there.
    EXPECT_EQ(PlayerPrefs::HasKey("showConsent") ? PlayerPrefs::GetInt("showConsent") : -1,
              c.showConsent);
    EXPECT_EQ(PlayerPrefs::HasKey("setConsent") ? PlayerPrefs::GetInt("setConsent") : -1,
              c.setConsent);
    // While the dialog is still up the game stays frozen, so scale 1 is expected after a real
    // answer alone.
    if (!c.dialogAfter) {
        EXPECT_EQ(Time::timeScale(), 1.0f);
    }

    // Destroyed before the next world is made; with a plain assignment the new one would be built
    // while the old one was still alive.
    world.reset();
    // keepPrefs carries the stored answer over, as a restart of the game would.
    world = std::make_unique<MenuWorld>(/*keepPrefs=*/true);
    world->Load("boot.json");
    world->Frame();
    EXPECT_EQ(world->Active("Consent/Dialog"), c.askedAtNextLaunch);
    EXPECT_EQ(Time::timeScale(), c.askedAtNextLaunch ? 0.0f : 1.0f);
}

// The next launch follows showConsent, not setConsent. Decline stores a 0 in setConsent but leaves
// showConsent unwritten, so the player is asked again. Opening the policy writes showConsent = 1
// without an answer: the dialog stays for now but does not come back at the next launch.
INSTANTIATE_TEST_SUITE_P(
    Answers, ConsentAnswerTest,
    ::testing::Values(AnswerCase{"Yes", [](ConsentScript& s) { s.Yes(); }, 1, 1, false, false},
                      AnswerCase{"No", [](ConsentScript& s) { s.No(); }, 1, 0, false, false},
                      AnswerCase{"Decline", [](ConsentScript& s) { s.Decline(); }, -1, 0, false,
                                 true},
                      AnswerCase{"PrivacyPolicy", [](ConsentScript& s) { s.openPrivacyPolicy(); },
                                 1, -1, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConsentScriptTest, PrivacyPolicyOpensTheConfiguredPageAndKeepsTheGameFrozen) {
    MenuWorld world;
    world.Load("boot.json");
    world.Frame();
    Consent(world).openPrivacyPolicy();
    EXPECT_EQ(world.Count("url", "https://studio.example/privacy"), 1);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Consent(world).ShowConsentDialog();
    EXPECT_TRUE(world.Active("Consent/Dialog"));
}

TEST(ConsentScriptTest, ComingFromAnotherSceneSkipsTheDialogOnceButStillFreezes) {
    MenuWorld world;
    // Set before the load because the scene's start reads the mark and resets it to 0, so it skips
    // one dialog and not the following ones.
    PlayerPrefs::SetInt("Coming_From_OtherScene", 1);
    world.Load("boot.json");
    world.Frame();
    EXPECT_EQ(PlayerPrefs::GetInt("Coming_From_OtherScene"), 0);
    EXPECT_FALSE(world.Active("Consent/Dialog"));  // left as the scene has it
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

// The run ending resets the "coming back from another scene" mark, so the next launch asks
// its boot questions afresh; a disabled consent component is not asked.
TEST(ConsentScriptTest, QuittingClearsTheReturnMark) {
    // A fresh world for each value, since quitting ends the run. The disabled case must leave the
    // mark at 1, which shows that the component itself does the clearing.
    for (bool enabled : {true, false}) {
        MenuWorld world;
        world.Load("boot.json");
        world.Frame();
        Consent(world).SetEnabled(enabled);
        // Set after the first frame, as the start of the scene would already have cleared a mark
        // set earlier.
        PlayerPrefs::SetInt("Coming_From_OtherScene", 1);
        world.engine.ApplicationQuit();
        EXPECT_EQ(PlayerPrefs::GetInt("Coming_From_OtherScene"), enabled ? 0 : 1)
            << "enabled " << enabled;
    }
}

}  // namespace
}  // namespace convoy
