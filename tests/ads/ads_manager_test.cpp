#include "ads/ads_manager.h"

#include <gtest/gtest.h>

#include "../flow/flow_scene.h"
#include "platform/core/registry.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/analytics.h"
#include "support/transcript_recorder.h"

namespace convoy::testing {
namespace {

// A script that grants something for a watched video.
class RewardTaker : public Behaviour, public IRewardedVideoListener {
  public:
    // Counts calls and not a flag, so a listener told twice about one video shows up as a wrong
    // total.
    int granted = 0;
    void RewardedVideoComplete() override { ++granted; }
};
// A script that asks for a video but cannot be told of the reward.
class NoListener : public Behaviour {};

class AdsManagerTest : public FlowScene {
  protected:
    // The settings go in before Load(0), so the manager's first loads already run with the short
    // delays: 0.1 s to initialise and 0.2 s to load fit in the 0.5 s run. events is cleared last,
    // which leaves each test with only the events it causes.
    void SetUp() override {
        FlowScene::SetUp();
        AdMediation::Settings s;
        s.initLatency = 0.1;
        s.interstitialSeconds = 0.5;
        s.rewardedSeconds = 0.5;
        s.defaults.latency = 0.2;
        settings = s;
        AdMediation::Current().SetSettings(s);
        Load(0);
        Run(0.5);  // initialised; an interstitial and a rewarded video loaded at Default
        manager = AdsManager::Instance.get();
        ASSERT_NE(manager, nullptr);
        events.clear();
    }
    static AdMediation& Service() { return AdMediation::Current(); }
    // Showing lists ads of every format, so the banners are picked out before a test counts them.
    std::vector<AdMediation::Shown> Banners() const {
        std::vector<AdMediation::Shown> out;
        for (auto& s : Service().Showing())
            if (s.format == AdFormat::Banner) out.push_back(s);
        return out;
    }
    // The settings as applied in SetUp. Tests copy them, change only the fill and set the copy,
    // which keeps the timings they rely on.
    AdMediation::Settings settings;
    AdsManager* manager = nullptr;
};

TEST_F(AdsManagerTest, FirstManagerOfTheRunStaysAndLaterCopiesRemoveThemselves) {
    EXPECT_TRUE(manager->gameObject().dontDestroyOnLoad());
    // The order leaves scene 0, comes back to the scene the manager was made in and leaves again,
    // so the manager also meets a copy from its own scene. The 0.1 s run gives that copy time to
    // go before the count.
    for (int scene : {1, 0, 1}) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        Load(scene);  // each of these scenes carries its own AdsManager
        Run(0.1);
        EXPECT_EQ(AdsManager::Instance.get(), manager);
        EXPECT_EQ(FindObjectsOfType<AdsManager>().size(), 1u);
    }
    Ads::Banner(AdPlacement::OnSuccess);
    EXPECT_TRUE(manager->adsBannerView) << "requests reach the first manager";
    EXPECT_EQ(Of("ads"), std::vector<std::string>{Ad("CallBannerAd", "OnSuccess")});
}

TEST_F(AdsManagerTest, EachBannerRequestReplacesTheOneBefore) {
    manager->HIDE_BANNER();  // before any banner: nothing to hide
    EXPECT_FALSE(manager->adsBannerView);

    manager->CallBannerAd(AdPlacement::OnSuccess);
    manager->CallBannerAd(AdPlacement::OnSuccess);  // some callers ask twice
    // Longer than the 0.2 s load, so a first banner that had not been replaced would be on screen
    // as well and the count would be 2.
    Run(0.5);
    ASSERT_EQ(Banners().size(), 1u);
    EXPECT_EQ(Banners()[0].banner, manager->adsBannerView) << "the second request's banner";

    manager->CallBigBannerAd();  // the same slot as every other banner
    Run(0.5);
    ASSERT_EQ(Banners().size(), 1u);
    // The call takes no placement and uses 2, which the scene bindings test below sees by name as
    // SelectionScene.
    EXPECT_EQ(Banners()[0].placement, 2);

    manager->HIDE_BANNER();
    Run(0.5);
    EXPECT_TRUE(Banners().empty());
    EXPECT_TRUE(manager->adsBannerView) << "the handle is kept for the next request to replace";
    // A request after a hide must bring up one banner under its own placement, 5 for OnFailure,
    // and not the hidden one again.
    manager->CallBannerAd(AdPlacement::OnFailure);
    Run(0.5);
    ASSERT_EQ(Banners().size(), 1u);
    EXPECT_EQ(Banners()[0].placement, 5);
}

TEST_F(AdsManagerTest, InterstitialIsShownOnlyWhenReadyAndReloadedAfterItCloses) {
    // The ready interstitial was loaded at Default but is shown under the placement asked for, so
    // the event says 6 for OnPause.
    manager->CallInterstitialAd(AdPlacement::OnPause);
    EXPECT_EQ(Of("ad_shown"),
              std::vector<std::string>{"\"format\":\"interstitial\",\"placement\":6"});
    manager->CallInterstitialAd(AdPlacement::OnPause);  // none ready while one shows: dropped
    EXPECT_EQ(Of("ad_shown").size(), 1u);
    // The ad plays for 0.5 s and the reload takes 0.2 s, so 0.7 s of this second are needed.
    Run(1.0);  // closed, and a new one loaded at Default
    EXPECT_TRUE(Service().IsInterstitialAvailable(int(AdPlacement::Default)));
}

TEST_F(AdsManagerTest, FailedInterstitialLoadsAreRetried) {
    auto s = settings;
    // An entry for Default alone is enough, because that is the placement the manager reloads at;
    // the other placements keep the defaults.
    s.placements.push_back({int(AdPlacement::Default), {0.0f, 0.2, true}});  // never fills
    Service().SetSettings(s);
    manager->CallInterstitialAd(AdPlacement::OnPause);  // shows the one loaded before
    Run(0.6);  // closes; each load after it fails and is asked again
    EXPECT_FALSE(Service().IsInterstitialAvailable(6));
    s.placements.clear();
    Service().SetSettings(s);  // the network fills again
    // The test asks for nothing here, so the interstitial that becomes ready comes from the
    // manager's own retries. At 0.2 s a load, 0.5 s leaves room for two.
    Run(0.5);
    EXPECT_TRUE(Service().IsInterstitialAvailable(6));
}

TEST_F(AdsManagerTest, RewardedListenerRules) {
    GameObject* shop = GameObject::Create("Shop");
    auto* taker = shop->AddComponent<RewardTaker>();
    auto* other = GameObject::Create("Other")->AddComponent<NoListener>();
    const double watch = 1.0;  // the video plays to its end, a new one loads

    // One request and the state expected after it. The rows run in order against the same manager
    // and granted is a running total, so moving or adding a row changes the numbers of those that
    // follow.
    struct Step {
        const char* what;
        Component* caller;
        bool available;  // a video is ready when asked
        int granted;     // the taker's rewards afterwards
        bool stored;     // the taker is the stored listener afterwards
    };
    // Row 3 has no caller, so the taker stored by row 2 stays and gets its third reward. Row 4's
    // caller does not implement the listener interface, which clears the stored one and leaves the
    // total at 3. In row 5 the caller could be a listener, but without a video it is not stored.
    const Step steps[] = {
        {"the taker asks", taker, true, 1, true},
        {"it asks again: told once per video", taker, true, 2, true},
        {"no calling script keeps the listener", nullptr, true, 3, true},
        {"a script that is no listener clears it", other, true, 3, false},
        {"no video: nothing stored", taker, false, 3, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (!s.available) {
            // With a fill of 0 no load succeeds, so this request finds no video, and the load it
            // starts cannot bring one in during the run.
            auto never = settings;
            never.defaults.fill = 0.0f;
            Service().SetSettings(never);
            Run(watch);
        }
        ASSERT_EQ(Service().IsRewardedVideoAvailable(int(AdPlacement::onReward)), s.available);
        // Cleared after the wait and right before the request, so the ad_shown and toast counts
        // belong to this step alone.
        events.clear();
        Ads::Rewarded(s.caller);
        Run(watch);
        EXPECT_EQ(taker->granted, s.granted);
        EXPECT_EQ(AdsManager::RewardedListener() == taker, s.stored);
        EXPECT_EQ(Of("ad_shown").size(), s.available ? 1u : 0u);
        EXPECT_EQ(Of("toast"), s.available
                                   ? std::vector<std::string>{}
                                   : std::vector<std::string>{
                                         "\"text\":\"No Video is Availble, Please Try Later.\""});
    }
}

TEST_F(AdsManagerTest, NoNewVideoLoadsAfterAnUnclaimedReward) {
    auto* other = GameObject::Create("Other")->AddComponent<NoListener>();
    Ads::Rewarded(other);
    // Two seconds cover the 0.5 s video and several 0.2 s loads, so a missing video afterwards
    // means that none was asked for.
    Run(2.0);
    EXPECT_FALSE(Service().IsRewardedVideoAvailable(int(AdPlacement::onReward)));
    // An unavailable request loads one again.
    Ads::Rewarded(other);
    // That request found no video and so plays nothing; the load it started needs 0.2 s of this
    // run.
    Run(0.5);
    EXPECT_TRUE(Service().IsRewardedVideoAvailable(int(AdPlacement::onReward)));
}

TEST_F(AdsManagerTest, SceneBindingsTakePlacementsByNameOrNumber) {
    struct Case {
        const char* op;
        Data arg;
        std::string expected;  // the ads event, "" for none
    };
    // Without an argument each call falls back to its own placement, such as MainMenu for
    // CallBannerAd. A string is matched against the placement names and a number is taken as the
    // value, so 5 gives OnFailure.
    const Case cases[] = {
        {"CallBannerAd", Data(), Ad("CallBannerAd", "MainMenu")},
        {"CallBannerAd", Data("OnSuccess"), Ad("CallBannerAd", "OnSuccess")},
        {"CallBannerAd", Data(5), Ad("CallBannerAd", "OnFailure")},
        {"CallBannerAd", Data("Nowhere"), ""},
        {"CallInterstitialAd", Data("AppExit"), Ad("CallInterstitialAd", "AppExit")},
        {"CallIntAd", Data(), Ad("CallIntAd", "MainMenu")},
        {"CallBigBannerAd", Data(), Ad("CallBigBannerAd", "SelectionScene")},
        {"CallRewardedAd", Data(), Ad("CallRewardedAd", "onReward")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.arg.Describe());
        events.clear();
        logs.clear();
        std::string error;
        // The call succeeds for an unknown placement name too; that case shows only in the empty
        // ads list and the single log line.
        ASSERT_TRUE(Registry::Call(*manager, c.op, {c.arg, {}}, &error)) << error;
        EXPECT_EQ(Of("ads"), c.expected.empty() ? std::vector<std::string>{}
                                                : std::vector<std::string>{c.expected});
        if (c.expected.empty()) {
            EXPECT_EQ(logs.size(), 1u) << "an unknown placement is reported";
        }
    }
}

// Analytics comes up with the manager; without it the ads go on.
class AdsStartupTest : public FlowScene {
  protected:
    void TearDown() override {
        DataFolder::SetPath(previous);
        FlowScene::TearDown();
    }
    // Read when the fixture is built, before a test changes the path. The path is static, so
    // without the restore in TearDown the next test would run with this one's folder.
    std::string previous = DataFolder::Path();
};

TEST_F(AdsStartupTest, AnalyticsCheckDecidesWhetherTheServiceComesUp) {
    struct Case {
        std::string folder;
        std::string error;  // the error line expected, "" for none
    };
    const std::string dir = ::testing::TempDir() + "convoy-ads-startup";
    const Case cases[] = {
        {"", "Could not resolve all analytics dependencies: UnavailableMissing"},
        {dir, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("data folder \"" + c.folder + "\"");
        // Set before the scene loads, because the analytics check runs as the manager comes up.
        DataFolder::SetPath(c.folder);
        Engine fresh;  // a run of its own: a new service and no manager yet
        // The new engine borrows the fixture's build table, so index 0 means the same scene in
        // both.
        fresh.scenes().SetBuildTable(engine.scenes().buildTable());
        logs.clear();
        std::string error;
        ASSERT_TRUE(fresh.scenes().LoadNow(0, &error)) << error;
        for (int i = 0; i < 240; ++i)
            fresh.Frame(kFrame);  // settings of assets/ads.json: ready within 2 s
        std::vector<std::string> errors;
        for (auto& l : logs)
            if (l.find("\"error\"") != std::string::npos) errors.push_back(l);
        if (c.error.empty()) {
            // The message is evaluated only when the check fails, that is when errors has an
            // entry, so front() is not called on an empty vector.
            EXPECT_TRUE(errors.empty()) << errors.front();
            EXPECT_TRUE(Analytics::instanceObtained());
        } else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        }
        // Checked outside the branch, since both ad formats must be ready whether analytics came
        // up or not.
        EXPECT_TRUE(AdMediation::Current().IsInterstitialAvailable(int(AdPlacement::Default)))
            << "ads go on";
        EXPECT_TRUE(AdMediation::Current().IsRewardedVideoAvailable(int(AdPlacement::onReward)));
    }
}

TEST(AdsHelpersTest, WithoutAManagerRequestsAreLoggedNotFatal) {
    Engine engine;
    support::TranscriptRecorder transcript;
    Ads::Banner(AdPlacement::OnFailure);
    Ads::Interstitial(AdPlacement::OnFailure);
    Ads::HideBanner();
    const std::vector<std::string> logs = transcript.Fields("log");
    EXPECT_EQ(logs.size(), 3u);
    for (auto& l : logs) EXPECT_NE(l.find("AdsManager Not Found"), std::string::npos);
}

}  // namespace
}  // namespace convoy::testing
