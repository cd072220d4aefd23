/*
 * Checks the static ad helpers: URL escaping, the counter that turns every third interstitial into
 * an exit ad, the shared banner handles, and the store and feedback links. The fixture loads the
 * first interstitial itself, and each showAd asks for the next one, so a test must let time run
 * between two calls. The counter and the banner handles are static, and the tests count on a
 * counter of 0 and empty handles when they begin. Results are read from those statics, the service
 * and the recorded events and logs.
 */
#include "ads/ads_utility.h"

#include <gtest/gtest.h>

#include "../flow/flow_scene.h"
#include "platform/services/ad_mediation.h"

namespace convoy::testing {
namespace {

TEST(AdsUtilityEscapeTest, SpacesBecomePercentTwentyAndReservedCharactersAreEncoded) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Encoding works byte by byte with upper-case hex, so the two UTF-8 bytes of the accented e
    // give %C3%A9. Letters, digits and - _ . ~ pass unchanged. A percent sign is encoded as well,
    // so text that is already escaped would be escaped a second time.
    const Case cases[] = {
        {"", ""},
        {"Please Type Your Feedback Below", "Please%20Type%20Your%20Feedback%20Below"},
        {"Issues With: Convoy Platform: Linux", "Issues%20With%3A%20Convoy%20Platform%3A%20Linux"},
        {"a+b", "a%2Bb"},  // a plus of the text itself is not a space
        {"x&y=z?#", "x%26y%3Dz%3F%23"},
        {"100%", "100%25"},
        {"safe-_.~09AZaz", "safe-_.~09AZaz"},
        {"caf\xc3\xa9", "caf%C3%A9"},
    };
    for (const Case& c : cases) EXPECT_EQ(AdsUtility::MyEscapeURL(c.in), c.out) << c.in;
}

class AdsUtilityTest : public FlowScene {
  protected:
    void SetUp() override {
        FlowScene::SetUp();
        AdMediation::Settings s;
        s.initLatency = 0;
        s.interstitialSeconds = 0.2;
        s.defaults.latency = 0.1;
        AdMediation::Current().SetSettings(s);
        // No scene is loaded in this fixture, so the first interstitial is asked for by hand. Its
        // 0.1 s load ends within the 0.2 s run, and the first showAd finds it ready.
        AdMediation::Current().LoadInterstitial(27);
        engine.Frame(kFrame);
        Run(0.2);
    }
    static std::string Shown(int placement) {
        return "\"format\":\"interstitial\",\"placement\":" + std::to_string(placement);
    }
};

TEST_F(AdsUtilityTest, EveryThirdInterstitialIsAnExitAd) {
    // The counter goes 1, 2 and then back to 0 on the third call, which shows placement 12
    // whatever was asked. Call 3 asks for OnFailure and gets 12, while call 4 asks for the same
    // with the counter at 1 and gets 5.
    const int expectedCounter[] = {1, 2, 0, 1, 2, 0};
    const int expectedPlacement[] = {6, 4, 12, 5, 6, 12};
    const AdPlacement asked[] = {AdPlacement::OnPause,   AdPlacement::OnSuccess,
                                 AdPlacement::OnFailure, AdPlacement::OnFailure,
                                 AdPlacement::OnPause,   AdPlacement::Gameplay};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE("call " + std::to_string(i + 1));
        events.clear();
        AdsUtility::showAd(asked[i]);
        EXPECT_EQ(AdsUtility::ad_Counter, expectedCounter[i]);
        EXPECT_EQ(Of("ad_shown"), std::vector<std::string>{Shown(expectedPlacement[i])});
        // The ads event names the placement the caller asked for, even on the calls where the exit
        // ad takes its place.
        EXPECT_EQ(Of("ads"), std::vector<std::string>{Ad("showAd", AdPlacementName(asked[i]))});
        Run(0.5);  // it closes; the load showAd asked for is ready for the next call
    }
}

TEST_F(AdsUtilityTest, ExitAdCountsLikeAnyOther) {
    AdsUtility::showAd(AdPlacement::OnPause);
    Run(0.5);
    // This raises the counter from 1 to 2, so the showAd after it is the third call: the counter
    // returns to 0 and 12 is shown instead of 6.
    AdsUtility::showExitAd();
    EXPECT_EQ(AdsUtility::ad_Counter, 2);
    Run(0.5);
    events.clear();
    AdsUtility::showAd(AdPlacement::OnPause);
    EXPECT_EQ(AdsUtility::ad_Counter, 0);
    EXPECT_EQ(Of("ad_shown"), std::vector<std::string>{Shown(12)});
}

TEST_F(AdsUtilityTest, BannerHandlesAreMadeOnDemandAndEmptyOnesAreRefused) {
    // The handles are still empty, so each of these three calls logs one line and does nothing
    // else.
    AdsUtility::showBanner(AdsUtility::BannerViewNormal, AdPlacement::MainMenu);
    AdsUtility::hideBanner(AdsUtility::BannerViewNormal);
    AdsUtility::hideBigBanner(AdsUtility::BigBannerViewRectangle);
    AdsUtility::initBannerObjects();
    const BannerView normal = AdsUtility::BannerViewNormal;
    // The second call logs its line again although it makes nothing new, which is why that line is
    // expected twice.
    AdsUtility::initBannerObjects();  // keeps the handles it has
    EXPECT_EQ(AdsUtility::BannerViewNormal, normal);
    EXPECT_TRUE(AdsUtility::BigBannerViewRectangle);
    EXPECT_FALSE(AdsUtility::BigBannerViewRectangle == normal);
    AdsUtility::showBanner(AdsUtility::BannerViewNormal, AdPlacement::MainMenu);
    Run(0.3);
    ASSERT_EQ(AdMediation::Current().Showing().size(), 1u);
    AdsUtility::hideBanner(AdsUtility::BannerViewNormal);
    // No frame runs between the hide and this check, so hiding must take effect at once.
    EXPECT_TRUE(AdMediation::Current().Showing().empty());
    const std::vector<std::string> expected = {
        "\"level\":\"info\",\"text\":\"Banner Object is Null, Cannot show BannerAds. \"",
        "\"level\":\"info\",\"text\":\"Cannot Hide Banner, Object is Null\"",
        "\"level\":\"info\",\"text\":\"Cannot Hide Big Banner, Object is Null\"",
        "\"level\":\"info\",\"text\":\"Banner Views are Initiated.\"",
        "\"level\":\"info\",\"text\":\"Banner Views are Initiated.\"",
        "\"level\":\"info\",\"text\":\"Hiding Banner in Utils.\"",
    };
    // Keeping only lines with the word Banner ignores unrelated logging, while an extra banner
    // line or a different order still fails the comparison.
    std::vector<std::string> mine;
    for (auto& l : logs)
        if (l.find("Banner") != std::string::npos) mine.push_back(l);
    EXPECT_EQ(mine, expected);
}

TEST_F(AdsUtilityTest, LinksAreBuiltFromSettingsAndEscaped) {
    AdsUtility::openRateApp();
    AdsUtility::sendFeedbackEmail("support@convoy.example");
    // An address from a settings file cannot smuggle in further fields or recipients.
    AdsUtility::sendFeedbackEmail("help@convoy.example?bcc=all@elsewhere.example&x");
    // In the second address ?, = and & come out as %3F, %3D and %26 while @ stays as it is. The
    // only field separators left are the ones the helper puts before subject and body.
    EXPECT_EQ(Of("url"),
              (std::vector<std::string>{
                  "\"address\":\"https://store.convoy.example/details?id=games.convoy.transport\"",
                  "\"address\":\"mailto:support@convoy.example?subject=Issues%20With%3A%20Convoy%"
                  "20Platform%3A%20Linux"
                  "&body=Please%20Type%20Your%20Feedback%20Below\"",
                  "\"address\":\"mailto:help@convoy.example%3Fbcc%3Dall@elsewhere.example%26x?"
                  "subject=Issues%20With%3A%20"
                  "Convoy%20Platform%3A%20Linux&body=Please%20Type%20Your%20Feedback%20Below\"",
              }));
}

}  // namespace
}  // namespace convoy::testing
