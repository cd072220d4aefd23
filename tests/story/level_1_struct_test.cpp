#include "story/level_1_struct.h"

#include <string>
#include <vector>

#include "navigation/check_point_nav.h"
#include "platform/physics/physics.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tween.h"
#include "story_scene.h"

namespace convoy::testing {
namespace {

class LevelScriptTest : public StoryScene {
  protected:
    void LoadLevel(int level) {
        Load("story.json", level);
        script = Get<Level_1_Struct>("Canvas");
        truck = Obj("Truck");
        body = truck->GetComponent<Rigidbody>();
    }
    bool Held() const { return body->constraints == RigidbodyConstraints::FreezeAll; }
    bool Open(const char* panel) { return Get<UITween>(panel)->isOpen(); }
    const std::string& Said() { return Get<Text>("Canvas/MessagePanel/PointText")->text; }

    // The lines typed onto the message panel from now for `seconds`: when each began (game
    // seconds from now), its whole text and the portrait shown with it.
    struct Line {
        double at;
        std::string text, portrait;
    };
    std::vector<Line> Listen(double seconds) {
        std::vector<Line> lines;
        double start = Time::time();
        Text* label = Get<Text>("Canvas/MessagePanel/PointText");
        Image* portrait = Get<Image>("Canvas/MessagePanel/Portrait");
        std::string last;
        for (double t = 0; t < seconds; t += kFrame) {
            Frame();
            if (label->text == last) continue;
            if (label->text.size() == 1)
                lines.push_back({Time::time() - start, label->text, portrait->sprite});
            else if (!lines.empty() && !label->text.empty())
                lines.back().text = label->text;
            last = label->text;
        }
        return lines;
    }
    int Toggles(const std::string& panel) { return Count("tween", "\"" + panel + "\""); }

    Level_1_Struct* script = nullptr;
    GameObject* truck = nullptr;
    Rigidbody* body = nullptr;
};

TEST_F(LevelScriptTest, EachLevelOpensWithItsBriefing) {
    struct Case {
        int level;
        const char* objective;  // nullptr: the objective panel stays shut
    };
    const Case cases[] = {
        {1,
         "Your Name is Ezikeal Jackson and you have been calledto drive soliders near the battle "
         "field"},
        {2, "You've been called in by the Sergent to provide conveyance."},
        {4, "Seems like Sergent has taken interest in you,He wants you to persnoally drive him."},
        {6,
         "Every one is tired, take them to the other base,so you and the rest can prepare for a "
         "fight."},
        {7, ""},  // no line of its own: the panel types only what it carries (nothing here)
        {3, ""},
        {5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        LoadLevel(c.level);
        Run(4);
        EXPECT_EQ(script->LevelNumber, c.level);
        if (!c.objective) {
            // On foot: the vehicle is free, a message shows for 5 s.
            EXPECT_FALSE(Held());
            EXPECT_FALSE(Obj("Canvas/ObjectivePanel")->activeSelf());
            EXPECT_EQ(Said(), "Leave the base.");
            Run(2.5);
            EXPECT_FALSE(Obj("Canvas/MessagePanel")->activeSelf());
            continue;
        }
        EXPECT_TRUE(Held());
        EXPECT_TRUE(Obj("Canvas/ObjectivePanel")->activeSelf());
        EXPECT_EQ(Get<Text>("Canvas/ObjectivePanel/PointText")->text, c.objective);
        EXPECT_FALSE(Obj("Canvas/MessagePanel")->activeSelf());
        // Held until the player presses OK.
        Run(10);
        EXPECT_TRUE(Held());
        Obj("Canvas/HUD")->SetActive(false);
        ASSERT_TRUE(Get<Button>("Canvas/ObjectivePanel/OK")->Click());
        Run(0.5);
        EXPECT_FALSE(Held());
        EXPECT_FALSE(Obj("Canvas/ObjectivePanel")->activeSelf());
        EXPECT_TRUE(Obj("Canvas/HUD")->activeSelf());
    }
}

TEST_F(LevelScriptTest, LevelOnesChatPlaysEveryLineAtItsTimeWithItsSpeaker) {
    LoadLevel(1);
    script->Picked = true;
    std::vector<Line> lines = Listen(62);
    EXPECT_FALSE(script->Picked);
    const std::string adam = "portrait adam", carl = "portrait carl";
    const std::vector<Line> want = {
        {3, "Adam: Things are pretty messy man", adam},
        {8, "Carl: I know.", carl},
        {11, "Adam: If we don't do something quick, things are bound to go south.", adam},
        {16, "Carl: We don't have the man power for that.", carl},
        {20,
         "Adam: We should ask the citizens to join forces,I know it sounds ridiculous but we don't "
         "have a choice.",
         adam},
        {28, "Carl: We are short on weapons as it is, should we equip them with swords?", carl},
        {33, "Adam: Enough with the humor carl, be serious for once", adam},
        {40,
         "Carl: I over heard the sergenat, he was speaking tosomeone about the an enemy camp near "
         "by.",
         carl},
        {48, "Carl: They say it has more weapons than we need,I think we will raid that camp soon.",
         carl},
        {56, "Adam: If this happens, we'll have a chance to win this war", adam},
    };
    ASSERT_EQ(lines.size(), want.size());
    // Each line at its time from the pick-up (the waits are exact; the first letter shows in the
    // frame the wait ends).
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(lines[i].at, want[i].at, kFrame + 1e-6) << i;
        EXPECT_EQ(lines[i].text, want[i].text) << i;
        EXPECT_EQ(lines[i].portrait, want[i].portrait) << i;
    }
    // Opened at 3 and 40, closed at 37 and 59.
    EXPECT_EQ(Toggles("Canvas/MessagePanel"), 4);
    EXPECT_FALSE(Obj("Canvas/MessagePanel")->activeSelf());
}

TEST_F(LevelScriptTest, TheOtherChatsAndTheirSpeakers) {
    struct Case {
        int level;
        size_t lines;
        const char* first;
        const char* last;
        const char* lastPortrait;
        double end;  // when the panel closes
    };
    const Case cases[] = {
        {2, 7, "Adam: So how ya been Ezikeal?", "Carl: ........", "portrait carl", 41},
        {4, 7, "Sergent: I'm glad I meet you Ezikeal", "Sergent: We'll meet again.",
         "portrait sergeant", 57},
        {6, 7, "Sergent: Thank you Ezikeal for saving us back there.",
         "Sergent: Talk back like that to me again, I'll have a bullet in your brain.",
         "portrait sergeant", 57},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        LoadLevel(c.level);
        script->Picked = true;
        std::vector<Line> lines = Listen(c.end - 0.1);
        ASSERT_EQ(lines.size(), c.lines);
        EXPECT_EQ(lines.front().text, c.first);
        EXPECT_EQ(lines.back().text, c.last);
        EXPECT_EQ(lines.back().portrait, c.lastPortrait);
        EXPECT_TRUE(Obj("Canvas/MessagePanel")->activeSelf());
        Run(0.5);
        EXPECT_FALSE(Obj("Canvas/MessagePanel")->activeSelf());
    }
    // Level 2's fourth line keeps its two blanks; level 6 has Adam and Carl too.
    LoadLevel(2);
    script->Picked = true;
    EXPECT_EQ(Listen(30)[2].text,
              "Carl: yeah dude,  you look like you've got some moves in you,we really need you to "
              "fill Lee's place right now.");
    LoadLevel(6);
    script->Picked = true;
    std::vector<Line> six = Listen(50);
    EXPECT_EQ(six[3].portrait, "portrait adam");
    EXPECT_EQ(six[4].portrait, "portrait carl");
}

// A chat longer than the road: the drop-off hurries it. Every line is still typed whole, in
// order, and held at least until it is typed and never longer than its own wait; Next (shown
// only while hurried) goes on at once.
TEST_F(LevelScriptTest, AHurriedChatStillShowsEveryLineAndNextGoesOnAtOnce) {
    struct Case {
        const char* name;
        double hurryAt;              // seconds after the pick-up (< 0: never hurried)
        int nexts;                   // Next pressed this many times
        bool whileTyping;            // ... as soon as a line starts, else once it is typed
        double endBefore, endAfter;  // the panel closes in between (seconds after the pick-up)
    };
    const Case cases[] = {
        {"AtItsOwnPace", -1, 0, false, 41.2, 40.8},
        {"HurriedDuringCarlsLongLine", 12, 0, false, 31, 26},
        {"HurriedAndPagedWithNext", 12, 4, false, 22, 12},
        {"PagedWhileTheLinesAreTyped", 12, 4, true, 14, 11},
    };
    const size_t kLines = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadLevel(2);
        GameObject* next = Obj("Canvas/MessagePanel/Next");
        script->HurryChat();  // no chat yet: nothing to hurry
        EXPECT_FALSE(next->activeSelf());
        script->Picked = true;
        const double t0 = Time::time();
        Text* label = Get<Text>("Canvas/MessagePanel/PointText");
        std::vector<Line> lines;
        std::string last;
        bool hurried = false, wasShown = false;
        int pressed = 0;
        double pressedAt = -1;
        std::vector<double> afterPress;  // seconds from each press to the next line's first letter
        while (Time::time() - t0 < 45) {
            Frame();
            const double now = Time::time() - t0;
            if (c.hurryAt >= 0 && !hurried && now >= c.hurryAt) {
                hurried = true;
                script->HurryChat();
            }
            wasShown = wasShown || next->activeInHierarchy();
            if (label->text != last) {
                if (label->text.size() == 1) {
                    lines.push_back({now, label->text, ""});
                    if (pressedAt >= 0) afterPress.push_back(now - pressedAt);
                    pressedAt = -1;
                } else if (!lines.empty() && !label->text.empty()) {
                    lines.back().text = label->text;
                }
                last = label->text;
            }
            bool typed = Get<Image>("Canvas/MessagePanel/OK")->enabled();
            if (pressed < c.nexts && (typed || c.whileTyping) && next->activeInHierarchy() &&
                pressedAt < 0 && !label->text.empty() && lines.size() < kLines) {
                ASSERT_TRUE(next->GetComponent<Button>()->IsClickable());
                next->GetComponent<Button>()->Click();
                ++pressed;
                pressedAt = now;
            }
            if (!script->chatPlaying) break;
        }
        const double end = Time::time() - t0;
        EXPECT_FALSE(script->chatPlaying);
        EXPECT_LT(end, c.endBefore);
        EXPECT_GT(end, c.endAfter);
        EXPECT_EQ(wasShown, c.hurryAt >= 0);
        EXPECT_FALSE(next->activeSelf()) << "Next stays only while the chat is hurried";
        ASSERT_EQ(lines.size(), kLines);
        EXPECT_EQ(lines.back().text, "Carl: ........");
        const char* said[kLines] = {
            "Adam: So how ya been Ezikeal?",
            "Adam: listen bro, we're a short on a guy right now,we need your help fightoff the "
            "enemies",
            "Carl: yeah dude,  you look like you've got some moves in you,we really need you to "
            "fill Lee's place right now.",
            "Adam: We'll make sure Sergent knows about your service.",
            "Carl: to the battle field, we'll win for sure.",
            "Adam: Ahhh, shut the hell up carl.",
            "Carl: ........"};
        const double waits[kLines] = {3, 5, 10, 5, 5, 5, 5};
        for (size_t i = 0; i < kLines; ++i) {
            // A line cut short by Next shows a beginning of itself, never letters of another.
            EXPECT_EQ(std::string(said[i]).rfind(lines[i].text, 0), 0u) << lines[i].text;
            if (i == 0) continue;
            const double held = lines[i].at - lines[i - 1].at;
            EXPECT_LE(held, waits[i - 1] + kFrame + 1e-6) << i;
            if (!c.whileTyping) {
                EXPECT_GE(held, double(lines[i - 1].text.size()) * 0.03 - kFrame)
                    << i << ": the line before was not typed out";
            }
        }
        EXPECT_EQ(int(afterPress.size()), c.nexts);
        for (double d : afterPress) EXPECT_LE(d, 2 * kFrame + 1e-6);
    }
}

TEST_F(LevelScriptTest, PickedTwiceChatsTwiceAndOtherLevelsHaveNoChat) {
    LoadLevel(1);
    script->Picked = true;
    Frame();
    script->Picked = true;
    Run(62);
    EXPECT_EQ(Toggles("Canvas/MessagePanel"), 8);

    LoadLevel(3);
    events.clear();
    script->Picked = true;
    Run(10);
    EXPECT_FALSE(script->Picked);
    EXPECT_EQ(Toggles("Canvas/MessagePanel"), 0);
}

TEST_F(LevelScriptTest, TheRadioCallOpensThePickUpOnceAndPointsTheArrowThere) {
    LoadLevel(4);
    CheckPointNav::Of(truck)->CheckPointToTarget = Obj("Radio");
    truck->transform().SetPosition(Obj("Radio")->transform().position());
    Run(0.1);
    EXPECT_TRUE(Get<Cinematic>("Radio")->checkedIn);
    // The volume has fired: while the call plays the arrow leads on to the stop it will open
    // (still off), not back at the volume.
    EXPECT_EQ(CheckPointNav::Of(truck)->CheckPointToTarget.get(), Obj("PickUp"));
    EXPECT_FALSE(Obj("PickUp")->activeSelf());
    std::vector<Line> lines = Listen(22.7);
    const char* want[] = {"Sergent: Sos! Sos! Need help",
                          "Sergent: Is anyone there?",
                          "Sergent: Oh thank god, its you Ezikeal",
                          "Sergent: Why isn't anyone replying from base?",
                          "Sergent: Has something happened?",
                          "Sergent: Ezikeal We need your help, pick us up fromthe entrance of "
                          "battlefield"};
    const double at[] = {1, 4, 7, 11, 15, 18};
    ASSERT_EQ(lines.size(), std::size(want));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].text, want[i]) << i;
        EXPECT_NEAR(lines[i].at, at[i] - 0.1, kFrame + 1e-6) << i;
        EXPECT_EQ(lines[i].portrait, "portrait sergeant");
    }
    EXPECT_FALSE(Obj("PickUp")->activeSelf());
    Run(0.5);
    EXPECT_TRUE(Obj("PickUp")->activeSelf());
    EXPECT_EQ(CheckPointNav::Of(truck)->CheckPointToTarget.get(), Obj("PickUp"));
    EXPECT_EQ(Toggles("Canvas/MessagePanel"), 2);

    // Out and in again: nothing more.
    truck->transform().SetPosition({0, 1, -20});
    Run(0.5);
    truck->transform().SetPosition(Obj("Radio")->transform().position());
    Run(5);
    EXPECT_EQ(Toggles("Canvas/MessagePanel"), 2);
}

}  // namespace
}  // namespace convoy::testing
