#include "platform/services/ad_mediation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "support/transcript_recorder.h"
#include "support/world.h"

namespace convoy {
namespace {

// Placement ids. What makes kNoFill and kHidden special is set in SetUp: kNoFill has a fill of 0,
// so its loads fail after 0.25 s, and kHidden is switched off. The others have no entry of their
// own and use the defaults.
constexpr int kDefault = 27, kGameplay = 8, kOnPause = 6, kOnReward = 15, kNoFill = 5, kHidden = 12;

class AdMediationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AdMediation::Settings s;
        s.initLatency = 0.5;
        s.interstitialSeconds = 3;
        s.rewardedSeconds = 5;
        s.defaults.latency = 1.0;
        s.placements.push_back({kNoFill, {0.0f, 0.25, true}});
        s.placements.push_back({kHidden, {1.0f, 1.0, false}});
        ads().SetSettings(s);
    }
    AdMediation& ads() { return AdMediation::Current(); }
    // Advances real time by whole frames of 1/50 s.
    void Run(double seconds) { support::RunFor(engine, seconds, 0.02); }
    Engine engine;
    support::TranscriptRecorder transcript;
};

TEST_F(AdMediationTest, InitialisationSucceedsAfterItsLatency) {
    int fired = 0;
    ads().OnInitialisationSucceeded([&] { ++fired; });
    ads().Init(true);
    EXPECT_EQ(fired, 0);  // never from inside the call
    Run(0.4);
    EXPECT_FALSE(ads().initialised());
    // Brings the total to 0.6 s, past the 0.5 s latency; the check before it stood at 0.4 s.
    Run(0.2);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(ads().initialised());
    EXPECT_TRUE(ads().consent());
    ads().Init(true);  // once only
    // Twice the initialisation latency, so a second initialisation would have had time to raise
    // fired to 2.
    Run(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(AdMediationTest, InterstitialIsAvailableOnlyAfterItsLatencyAndIsShownOnce) {
    std::vector<int> closed;
    ads().OnInterstitialClosed([&](int p) { closed.push_back(p); });
    ads().LoadInterstitial(kDefault);
    Run(0.9);
    EXPECT_FALSE(ads().IsInterstitialAvailable(kGameplay));
    Run(0.2);
    // Loaded at the background placement, shown wherever the game asks (unless a placement is off).
    EXPECT_TRUE(ads().IsInterstitialAvailable(kGameplay));
    EXPECT_TRUE(ads().IsInterstitialAvailable(kOnPause));
    EXPECT_FALSE(ads().IsInterstitialAvailable(kHidden));

    ads().ShowInterstitial(kOnPause);
    EXPECT_FALSE(ads().IsInterstitialAvailable(kOnPause));
    ASSERT_EQ(ads().Showing().size(), 1u);
    EXPECT_EQ(ads().Showing()[0].format, AdFormat::Interstitial);
    ads().ShowInterstitial(kOnPause);  // nothing left to show
    Run(2.9);
    EXPECT_TRUE(closed.empty());
    Run(0.2);
    EXPECT_EQ(closed, std::vector<int>{kOnPause});
    EXPECT_TRUE(ads().Showing().empty());
    EXPECT_EQ(transcript.Lines("ad_"),
              (std::vector<std::string>{"ad_shown \"format\":\"interstitial\",\"placement\":6",
                                        "ad_closed \"format\":\"interstitial\",\"placement\":6"}));
}

TEST_F(AdMediationTest, NoFillFiresTheFailedEventAndARetryingListenerDoesNotRecurse) {
    std::vector<double> failures;
    ads().OnInterstitialFailedToLoad([&](int p) {
        EXPECT_EQ(p, kNoFill);
        failures.push_back(Time::state().realtime.seconds());
        ads().LoadInterstitial(kNoFill);  // retry at once, as the game's manager does
    });
    ads().LoadInterstitial(kNoFill);
    ads().LoadInterstitial(kNoFill);  // already on its way: ignored
    Run(0.2);
    EXPECT_TRUE(failures.empty());
    Run(1.0);
    // One failure per 0.25 s latency, each from the frame loop: 0.26, 0.52, 0.78, 1.04.
    ASSERT_EQ(failures.size(), 4u);
    EXPECT_NEAR(failures[0], 0.26, 0.011);
    EXPECT_FALSE(ads().IsInterstitialAvailable(kGameplay));
}

TEST_F(AdMediationTest, RewardedVideoCompletesOnlyWhenWatchedToTheEnd) {
    std::vector<std::string> order;
    ads().OnRewardedVideoCompleted(
        [&](int p) { order.push_back("completed " + std::to_string(p)); });
    ads().OnRewardedVideoClosed([&](int p) { order.push_back("closed " + std::to_string(p)); });
    ads().LoadRewardedVideo(kDefault);
    Run(1.1);
    ASSERT_TRUE(ads().IsRewardedVideoAvailable(kOnReward));
    ads().ShowRewardedVideo(kOnReward);
    // Just past the 5 s length of the video. The order matters as well: the completed event has to
    // come before the closed one.
    Run(5.1);
    EXPECT_EQ(order, (std::vector<std::string>{"completed 15", "closed 15"}));

    // Closed by the player before its end: no reward.
    order.clear();
    ads().LoadRewardedVideo(kDefault);
    Run(1.1);
    ads().ShowRewardedVideo(kOnReward);
    // Only 2 of the 5 seconds are watched, so the close that follows must not report a completion.
    Run(2);
    ads().Close();
    EXPECT_TRUE(ads().FullScreenShowing());  // closes from the frame loop
    Run(0.1);
    EXPECT_EQ(order, (std::vector<std::string>{"closed 15"}));
}

TEST_F(AdMediationTest, BannersAppearAfterLoadingAndOneHandleShowsOneBanner) {
    BannerView a = ads().NewBannerView(), b = ads().NewBannerView();
    EXPECT_NE(a, b);
    ads().ShowBanner(a, 1);
    Run(0.5);
    EXPECT_TRUE(ads().Showing().empty());
    // Now 1.1 s after the request, past the default latency of 1 s.
    Run(0.6);
    ASSERT_EQ(ads().Showing().size(), 1u);
    EXPECT_EQ(ads().Showing()[0].placement, 1);

    ads().ShowBanner(a, 4);  // the same handle again: the old banner goes at once
    EXPECT_TRUE(ads().Showing().empty());
    ads().HideBanner(a);  // hidden before it loaded: it never appears
    // Longer than the latency, so a cancelled request that was still pending would have shown up
    // by now.
    Run(1.5);
    EXPECT_TRUE(ads().Showing().empty());

    ads().ShowBanner(a, 4);
    ads().ShowBanner(b, 2);
    // The newer request on a handle cancels the older one, so placement 2 must not appear although
    // it would have filled. With b empty, a is the one banner left.
    ads().ShowBanner(b, kNoFill);  // replaced by a request that does not fill
    Run(1.1);
    ASSERT_EQ(ads().Showing().size(), 1u);
    EXPECT_EQ(ads().Showing()[0].banner, a);
    ads().HideAllAds();
    EXPECT_TRUE(ads().Showing().empty());
}

TEST_F(AdMediationTest, FillRateIsDrawnFromTheSeededStream) {
    // Plays 40 loads from one seed and returns a character for each: '1' if the ad filled, '0' if
    // it failed.
    auto draws = [&](uint64_t seed) {
        Random::InitState(seed);
        AdMediation::Settings s = ads().settings();
        // Fill of one half and no latency, so every load is decided within the single frame that
        // follows. The other settings stay as SetUp made them.
        s.defaults = {0.5f, 0.0, true};
        ads().SetSettings(s);
        std::string outcome;
        int failed = ads().OnInterstitialFailedToLoad([&](int) { outcome += '0'; });
        for (int i = 0; i < 40; ++i) {
            ads().LoadInterstitial(kDefault);
            Run(0.02);
            if (ads().IsInterstitialAvailable(kDefault)) {
                outcome += '1';
                ads().ShowInterstitial(kDefault);
                // Takes the ad down early; otherwise it would stay on screen for 3 s and run into
                // the next rounds.
                ads().HideAllAds();
                Run(0.02);
            }
        }
        // The listener refers to the local string outcome, so it has to go before this lambda
        // returns. Left in place, it would also be called during the next run of draws.
        ads().RemoveListener(failed);
        return outcome;
    };
    std::string first = draws(7);
    // One character per round shows that no load was lost and none was answered twice.
    EXPECT_EQ(first.size(), 40u);
    EXPECT_NE(first.find('0'), std::string::npos);
    EXPECT_NE(first.find('1'), std::string::npos);
    EXPECT_EQ(draws(7), first);
}

TEST(AdSettingsFile, BadFilesAreNamedWithThePlace) {
    std::string path = (std::filesystem::temp_directory_path() / "convoy_ads_test.json").string();
    struct Case {
        const char* text;
        const char* where;
    };
    for (const Case& c : std::vector<Case>{
             {"{\"placements\": {\"5\": {\"fill\": 2}}}", "/placements/5/fill"},
             {"{\"placements\": {\"Gameplay\": {}}}", "/placements/Gameplay"},
             {"{\"defaults\": {\"latency\": -1}}", "/defaults/latency"},
             {"{\"adverts\": 1}", "/adverts"},
             {"{\"defaults\": ", "not valid JSON"},
             {"{\"defaults\": {\"latency\": 1e999}}", "number overflow parsing '1e999'"},
         }) {
        std::ofstream(path) << c.text;
        AdMediation::Settings s;
        std::string error;
        EXPECT_FALSE(AdMediation::ReadSettings(path, &s, &error)) << c.text;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
    }
    std::ofstream(path)
        << R"({"defaults": {"latency": 2}, "placements": {"5": {"fill": false}, "8": {"fill": 0.25}}})";
    AdMediation::Settings s;
    std::string error;
    ASSERT_TRUE(AdMediation::ReadSettings(path, &s, &error)) << error;
    EXPECT_EQ(s.For(5).fill, 0.0f);
    EXPECT_EQ(s.For(5).latency, 2.0);  // inherits the defaults it does not set
    EXPECT_EQ(s.For(8).fill, 0.25f);
    EXPECT_EQ(s.For(99).fill, 1.0f);
    std::filesystem::remove(path);
}

TEST(AdSettingsFile, TheShippedSettingsRead) {
    AdMediation::Settings s;
    std::string error;
    EXPECT_TRUE(AdMediation::ReadSettings(CONVOY_SOURCE_DIR "/assets/ads.json", &s, &error))
        << error;
    EXPECT_EQ(s.For(27).latency, 1.5);
    // The overlays name a placement as the game does; one the file leaves unnamed by its number.
    EXPECT_EQ(s.NameOf(6), "OnPause");
    EXPECT_EQ(s.NameOf(4), "OnSuccess");
    EXPECT_EQ(s.NameOf(99), "99");
}

}  // namespace
}  // namespace convoy
