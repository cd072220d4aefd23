// The shared helpers for tests in a running world: what a harness built on them relies on (the
// frames a time takes, which object a path names, what a recording keeps, the roots put back).
#include "support/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/transcript.h"
#include "support/asset_roots.h"
#include "support/transcript_recorder.h"

namespace convoy {
namespace {

TEST(SupportFrames, ATimeTakesTheFramesThatReachItAndUntilStopsWhenTheConditionHolds) {
    EXPECT_EQ(support::FramesIn(1.0, 1.0 / 60), 60);  // not 61 for a rounding error
    EXPECT_EQ(support::FramesIn(0.5, 0.02), 25);
    EXPECT_EQ(support::FramesIn(0.01, 0.02), 1);  // part of a frame is a frame
    EXPECT_EQ(support::FramesIn(0.03, 0.02), 2);
    EXPECT_EQ(support::FramesIn(0.025, 0.02), 2);  // not the nearest count: the one that reaches it
    EXPECT_EQ(support::FramesIn(0.005, 0.02), 1);
    EXPECT_EQ(support::FramesIn(0, 0.02), 0);
    EXPECT_EQ(support::FramesIn(-1, 0.02), 0);

    Engine engine;
    const int64_t start = Time::frameCount();
    support::RunFor(engine, 0.1, 0.02);
    EXPECT_EQ(Time::frameCount() - start, 5);

    // Asked before every frame: a condition that holds already costs no frame.
    int asked = 0;
    const int64_t before = Time::frameCount();
    EXPECT_TRUE(support::RunUntil(
        engine, [&] { return ++asked > 0; }, 1, 0.02));
    EXPECT_EQ(Time::frameCount(), before);
    EXPECT_EQ(asked, 1);
    // Holding after the third frame: three frames run, no more.
    const int64_t from = Time::frameCount();
    EXPECT_TRUE(support::RunUntil(
        engine, [&] { return Time::frameCount() - from >= 3; }, 1, 0.02));
    EXPECT_EQ(Time::frameCount() - from, 3);
    // Never holding: the whole time runs and the answer is false.
    const int64_t idle = Time::frameCount();
    EXPECT_FALSE(support::RunUntil(
        engine, [] { return false; }, 0.2, 0.02));
    EXPECT_EQ(Time::frameCount() - idle, 10);
    // Holding only once the time is up still counts (asked once more at the end).
    const int64_t last = Time::frameCount();
    EXPECT_TRUE(support::RunUntil(
        engine, [&] { return Time::frameCount() - last >= 4; }, 0.08, 0.02));
}

TEST(SupportObjects, APathNamesTheLiveObjectInactiveOrNotButNotOneOnItsWayOut) {
    Engine engine;
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* panel = GameObject::Create("Panel", &canvas->transform());
    GameObject* ok = GameObject::Create("OK", &panel->transform());
    panel->SetActive(false);
    engine.Frame(0.02);

    EXPECT_EQ(support::Obj("Canvas"), canvas);
    EXPECT_EQ(support::Obj("Canvas/Panel/OK"), ok);  // under an inactive parent
    EXPECT_EQ(support::Obj("Panel/OK"), nullptr);    // a path starts at a root
    EXPECT_EQ(support::Obj("Canvas/Panel/Cancel"), nullptr);
    EXPECT_TRUE(support::Active("Canvas"));
    EXPECT_FALSE(support::Active("Canvas/Panel/OK"));
    EXPECT_FALSE(support::Active("Canvas/Nothing"));
    EXPECT_EQ(support::Get<Transform>("Canvas/Panel"), &panel->transform());
    EXPECT_EQ(support::Get<Transform>("Canvas/Nothing"), nullptr);

    // A destroyed object is gone at once, though the engine frees it at the end of the frame;
    // a newer one at the same path takes its place.
    GameObject* second = GameObject::Create("OK", &panel->transform());
    Destroy(ok);
    EXPECT_EQ(support::Obj("Canvas/Panel/OK"), second);
    Destroy(second);
    EXPECT_EQ(support::Obj("Canvas/Panel/OK"), nullptr);
}

TEST(SupportRecorder, KeepsWhatWasSaidWhileItLivedWithItsTimesAndTheLogWhereAsked) {
    Engine engine;
    TranscriptEvent("before").Emit();
    {
        support::TranscriptRecorder all;
        support::TranscriptRecorder apart(support::TranscriptRecorder::Logs::Apart);
        engine.Frame(0.5);
        TranscriptEvent("ads").Add("call", "Banner").Add("placement", "Menu").Emit();
        Debug::Log("hello there");
        TranscriptEvent("ad_shown").Add("format", "banner").Emit();
        TranscriptEvent("ads").Add("call", "Hide").Emit();

        ASSERT_EQ(all.events.size(), 4u);
        EXPECT_EQ(all.events[0].kind, "ads");
        EXPECT_EQ(all.events[0].fields, R"("call":"Banner","placement":"Menu")");
        EXPECT_DOUBLE_EQ(all.events[0].t, Time::state().time.seconds());
        EXPECT_DOUBLE_EQ(all.events[0].rt, Time::state().realtime.seconds());
        EXPECT_GT(all.events[0].rt, 0);
        EXPECT_EQ(all.Count("ads"), 2);
        EXPECT_EQ(all.Count("ads", "Banner"), 1);
        EXPECT_EQ(all.Count("before"), 0);
        ASSERT_NE(all.First("ads", "Hide"), nullptr);
        EXPECT_EQ(all.First("ads", "Hide"), &all.events[3]);
        EXPECT_EQ(all.First("ads", "Nothing"), nullptr);
        EXPECT_EQ(all.Fields("ads"),
                  (std::vector<std::string>{R"("call":"Banner","placement":"Menu")",
                                            R"("call":"Hide")"}));
        EXPECT_EQ(all.Of("log", "hello").size(), 1u);
        EXPECT_TRUE(all.logs.empty());
        // Lines leave the log out and keep the order.
        EXPECT_EQ(all.Lines(), (std::vector<std::string>{
                                   R"(ads "call":"Banner","placement":"Menu")",
                                   R"(ad_shown "format":"banner")", R"(ads "call":"Hide")"}));
        EXPECT_EQ(all.Lines("ad_"), (std::vector<std::string>{R"(ad_shown "format":"banner")"}));

        EXPECT_EQ(apart.events.size(), 3u);
        EXPECT_EQ(apart.Count("log"), 0);
        ASSERT_EQ(apart.logs.size(), 1u);
        EXPECT_NE(apart.logs[0].find("hello there"), std::string::npos);

        all.Clear();
        EXPECT_TRUE(all.events.empty());
        TranscriptEvent("ads").Emit();
        EXPECT_EQ(all.Count("ads"), 1);
    }
    // Gone with its scope: nothing listens any more.
    support::TranscriptRecorder later;
    TranscriptEvent("after").Emit();
    EXPECT_EQ(later.events.size(), 1u);
}

TEST(SupportAssetRoots, PutTheRootsFromBeforeBackEvenWhenNested) {
    Assets::SetRoots({"/first"});
    {
        support::AssetRoots outer({"/a", "/b"});
        EXPECT_EQ(Assets::Roots(), (std::vector<std::string>{"/a", "/b"}));
        {
            support::AssetRoots inner({"/c"});
            EXPECT_EQ(Assets::Roots(), std::vector<std::string>{"/c"});
        }
        EXPECT_EQ(Assets::Roots(), (std::vector<std::string>{"/a", "/b"}));
    }
    EXPECT_EQ(Assets::Roots(), std::vector<std::string>{"/first"});
    Assets::SetRoots({});
}

}  // namespace
}  // namespace convoy
