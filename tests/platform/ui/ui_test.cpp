#include "platform/ui/ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene_manager.h"
#include "platform/core/transcript.h"
#include "support/transcript_recorder.h"
#include "support/world.h"

namespace convoy {

// Counts the calls a button's on-click list makes on it.
class ClickCounter : public Behaviour {
  public:
    int count = 0;
    void Count() { ++count; }
    void Add(int n) { count += n; }
};
// Registers the field and the methods under their names, which is how call lists refer to them,
// for instance the "Add" given to the toggle further down.
CONVOY_COMPONENT(ClickCounter) {
    t.field("count", &ClickCounter::count);
    t.op("Count", &ClickCounter::Count);
    t.op("Add", &ClickCounter::Add);
}

namespace {

using support::Obj;

class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(
            engine.scenes().LoadFileNow(CONVOY_SOURCE_DIR "/tests/fixtures/ui_panel.json", &error))
            << error;
        engine.Frame(1.0 / 60);
        counter = GameObject::Find("Counter")->GetComponent<ClickCounter>();
        ASSERT_NE(counter, nullptr);
    }
    void TearDown() override { Transcript::SetTraceText(false); }
    void Run(double seconds, double step = 1.0 / 60) { support::RunFor(engine, seconds, step); }
    Engine engine;
    ClickCounter* counter = nullptr;
};

TEST_F(UiTest, ButtonRunsItsListOnlyWhenActiveEnabledAndInteractable) {
    Button* play = Obj("Canvas/Play")->GetComponent<Button>();
    EXPECT_TRUE(play->Click());
    EXPECT_EQ(counter->count, 11);  // Count, then Add(10), in list order

    struct Case {
        const char* path;
        std::function<void(Button&)> prepare;
    };
    // The cases run in order and share one scene, so each change stays in force for the next case.
    // The one that switches off the parent has to be last.
    std::vector<Case> refused = {
        {"Canvas/Locked", [](Button&) {}},
        {"Canvas/Hidden", [](Button&) {}},
        {"Canvas/Play", [](Button& b) { b.SetEnabled(false); }},
        {"Canvas/Play",
         [](Button& b) {
             // Enabled again after the case before, so that the inactive parent is the sole reason
             // for the refusal.
             b.SetEnabled(true);
             b.gameObject().transform().parent()->gameObject().SetActive(false);
         }},
    };
    for (auto& c : refused) {
        Button* b = Obj(c.path)->GetComponent<Button>();
        c.prepare(*b);
        EXPECT_FALSE(b->Click()) << c.path;
    }
    // Still 1 + 10 from the first click: a refused click runs no part of its list.
    EXPECT_EQ(counter->count, 11);
}

TEST_F(UiTest, TweenToggledTwiceOpensThenClosesAndDeactivates) {
    support::TranscriptRecorder ev;
    GameObject* panel = Obj("Canvas/Panel");
    auto* tween = panel->GetComponent<UITween>();
    EXPECT_FALSE(tween->isOpen());

    tween->Toggle();
    EXPECT_TRUE(panel->activeSelf());  // switched on at once
    EXPECT_TRUE(tween->isOpen());
    Run(0.25);
    EXPECT_GT(tween->progress(), 0.3f);
    EXPECT_LT(tween->progress(), 0.7f);
    Run(0.3);
    EXPECT_FLOAT_EQ(tween->progress(), 1.0f);

    tween->Toggle();
    EXPECT_FALSE(tween->isOpen());
    EXPECT_TRUE(panel->activeSelf());  // still drawn while it animates out
    Run(0.25);
    EXPECT_TRUE(panel->activeSelf());
    Run(0.3);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(tween->isOpen());

    const std::vector<std::string> tweens = ev.Lines("tween");
    EXPECT_EQ(tweens, (std::vector<std::string>{"tween \"path\":\"Canvas/Panel\",\"open\":true",
                                                "tween \"path\":\"Canvas/Panel\",\"open\":false"}));
}

TEST_F(UiTest, TweenTimeBaseAtTimeScaleZero) {
    GameObject* panel = Obj("Canvas/Panel");
    auto* tween = panel->GetComponent<UITween>();
    tween->Open();
    Run(0.6);
    Time::SetTimeScale(0);
    // Scaled time stands still: the close never finishes.
    tween->Close();
    Run(1.0);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FLOAT_EQ(tween->progress(), 1.0f);
    // Real time goes on: the close completes and the panel goes off.
    tween->useUnscaledTime = true;
    // Close is not called again: the one requested while time stood still simply goes on under the
    // other clock.
    Run(0.6);
    EXPECT_FALSE(panel->activeSelf());
    // The time scale is reached through static calls, so it is set back for whatever runs next.
    Time::SetTimeScale(1);
}

TEST_F(UiTest, TweenReversedMidwayAndDirectSetActive) {
    GameObject* panel = Obj("Canvas/Panel");
    auto* tween = panel->GetComponent<UITween>();
    tween->Open();
    Run(0.25);
    float mid = tween->progress();
    tween->Close();  // turns back from where it is
    // Reversing must not jump to either end, so the progress is the same right after the call.
    EXPECT_FLOAT_EQ(tween->progress(), mid);
    tween->Open();
    // Enough to finish, since the tween starts from about the middle and not from 0.
    Run(0.5);
    EXPECT_FLOAT_EQ(tween->progress(), 1.0f);
    // Switched off by other code: reads as closed, and the next toggle opens it.
    panel->SetActive(false);
    EXPECT_FALSE(tween->isOpen());
    tween->Toggle();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(tween->isOpen());

    // Toggled twice before it could move: back to closed and off, at once.
    tween->Close();
    Run(0.6);
    tween->Toggle();
    // No frame ran between the two toggles, so the progress is still 0 and there is nothing to
    // animate. The panel is switched off within the call.
    tween->Toggle();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(tween->isOpen());
    // A few more frames make sure that no leftover opening switches the panel on again.
    Run(0.1);
    EXPECT_FALSE(panel->activeSelf());
}

// Rectangles are x, y, width and height, with y growing upwards from the bottom of a 1024 x 576
// canvas. The centre is (512, 288); moved down by 100 it is (512, 188), and taking off half of 200
// x 60 gives the corner (412, 158).
TEST_F(UiTest, RectTransformLayoutInReferencePixels) {
    // Fixed size centred, offset down by 100: 200 x 60 around (512, 188).
    EXPECT_EQ(Obj("Canvas/Play")->GetComponent<RectTransform>()->ReferenceRect(),
              (UIRect{412, 158, 200, 60}));
    // Stretched with a 20 px margin all round.
    auto* panel = Obj("Canvas/Panel")->GetComponent<RectTransform>();
    // 1024 - 2 x 20 = 984 and 576 - 2 x 20 = 536.
    EXPECT_EQ(panel->ReferenceRect(), (UIRect{20, 20, 984, 536}));
    // Anchored to the panel's lower-right corner, pivot in its own lower-right.
    auto* ok = Obj("Canvas/Panel/OK")->GetComponent<RectTransform>();
    // The panel's right edge is at 20 + 984 = 1004 and its bottom at 20. The button lies 10 px
    // inside both, which puts its left edge at 914 and its bottom at 30.
    EXPECT_EQ(ok->ReferenceRect(), (UIRect{1004 - 10 - 80, 20 + 10, 80, 30}));
    // The same rectangle measured from the top: the canvas height less the bottom edge (30) and
    // the button's height (30) gives y = 516.
    EXPECT_EQ(ok->TopDownRect(), (UIRect{914, 576 - 30 - 30, 80, 30}));
}

TEST_F(UiTest, ValuesStayInRangeAndReportChanges) {
    GameObject* go = Obj("Counter");
    auto* slider = go->AddComponent<Slider>();
    slider->minValue = 0;
    slider->maxValue = 10;
    std::vector<float> seen;
    slider->AddListener([&](float v) { seen.push_back(v); });
    // 50 is clamped to 10 and reported; the second 50 clamps to 10 again and stays silent; -3
    // becomes 0.
    for (float v : {5.0f, 50.0f, 50.0f, -3.0f}) slider->SetValue(v);
    EXPECT_EQ(seen, (std::vector<float>{5, 10, 0}));  // no report when clamping leaves it unchanged

    auto* image = go->AddComponent<Image>();
    for (auto [in, out] :
         std::vector<std::pair<float, float>>{{-0.5f, 0}, {0.25f, 0.25f}, {3, 1}}) {
        // Values outside 0 to 1 are pulled to the nearer end: -0.5 gives 0 and 3 gives 1.
        image->SetFillAmount(in);
        EXPECT_FLOAT_EQ(image->FillAmount(), out);
    }
    image->fillAmount = 7;  // assigned directly: still drawn at most full
    EXPECT_FLOAT_EQ(image->FillAmount(), 1.0f);

    auto* toggle = go->AddComponent<Toggle>();
    toggle->onValueChanged.Add(go, "Add");  // given the new state: 1 when on
    toggle->SetIsOn(true);
    // Already on, so the list does not run again; a second run would make the count 2.
    toggle->SetIsOn(true);
    EXPECT_EQ(counter->count, 1);
}

TEST_F(UiTest, TextChangesAreTracedWithTraceText) {
    support::TranscriptRecorder ev;
    Transcript::SetTraceText(true);
    Text* text = Obj("Canvas/Panel/PointText")->GetComponent<Text>();
    text->SetText("Hello");  // unchanged: nothing
    text->SetText("Drive to the stop");
    text->text = "Typed directly";
    engine.Frame(1.0 / 60);
    engine.Frame(1.0 / 60);
    const std::vector<std::string> texts = ev.Lines("text");
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "text \"path\":\"Canvas/Panel/PointText\",\"text\":\"Drive to the stop\"",
                         "text \"path\":\"Canvas/Panel/PointText\",\"text\":\"Typed directly\""}));
    Transcript::SetTraceText(false);
    text->SetText("quiet");
    engine.Frame(1.0 / 60);
    EXPECT_EQ(texts.size(), 2u);
}

}  // namespace
}  // namespace convoy
