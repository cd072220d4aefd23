// The story of the drives through convoy-sim, as the acceptance interface tells it: levels 1, 2
// and 4 of scene 1 played by the autopilot from their briefing to their end, with every line of
// their scripts in the --trace-text transcript, in order and at its time.
#include <string>
#include <vector>

#include "../scenes/sim_run.h"

namespace convoy::testing {
namespace {

constexpr double kLetter = 0.03;  // seconds a letter
const std::string kUi = "Campaign/Story UI/";
const std::string kObjective = kUi + "ObjectivePanel";
const std::string kMessage = kUi + "MessagePanel";

// A script line and the game seconds from its start to the next line's start (negative: paged
// by the player, not timed).
struct Line {
    std::string text;
    double next;
};

class StorySim : public SimTest {
  protected:
    SimRun Play(int level, const std::string& script) {
        std::string n = std::to_string(level);
        return Sim({"--scene", "1", "--set", "LevelNumber=" + n, "--set", "LevelNo=" + n,
                    "--autopilot", "--trace-text", "--seconds", "400"},
                   script);
    }
    // Checks that each line was typed whole onto the label, in order from `from`, each starting
    // its script's wait after the one before (a frame's slack per wait, since a letter is due on
    // a frame). A line that starts after the game time `hurriedAt` (the truck waiting at the
    // drop-off for the chat) may come sooner, never later. Returns the transcript index of the
    // last line, or -1.
    static int ExpectLines(const SimRun& r, const std::string& label,
                           const std::vector<Line>& lines, int from, double hurriedAt = 1e9) {
        int at = from;
        double previousStart = -1, wait = 0;
        for (const Line& l : lines) {
            int i = r.Find(
                {"\"kind\":\"text\"", "\"path\":\"" + label + "\"", "\"text\":\"" + l.text + "\"}"},
                at);
            EXPECT_GE(i, 0) << "never typed: " << l.text;
            if (i < 0) return -1;
            double start = r.T(i) - double(l.text.size() - 1) * kLetter;
            if (previousStart >= 0 && start > hurriedAt) {
                EXPECT_LE(start - previousStart, wait + 0.06) << l.text;
                EXPECT_GT(start - previousStart, 0.5) << l.text << ": too soon to be read";
            } else if (previousStart >= 0) {
                EXPECT_NEAR(start - previousStart, wait, 0.06) << l.text;
            }
            previousStart = l.next >= 0 ? start : -1;
            wait = l.next;
            at = i;
        }
        return at;
    }
    int Tween(const SimRun& r, const std::string& panel, bool open, int from = 0) {
        return r.Find({"\"kind\":\"tween\"", "\"path\":\"" + panel + "\"",
                       std::string("\"open\":") + (open ? "true" : "false")},
                      from);
    }
    int Active(const SimRun& r, const std::string& path, bool on, int from = 0) {
        return r.Find({"\"kind\":\"active\"", "\"path\":\"" + path + "\"",
                       std::string("\"value\":") + (on ? "true" : "false")},
                      from);
    }
};

TEST_F(StorySim, LevelOneBriefingGateCutSceneAndChat) {
    SimRun r = Play(1, R"([
        {"wait_for": {"kind": "analytics", "param": "Completed"}}])");
    ASSERT_EQ(r.code, 0) << r.err;
    RecordProperty("level1_story_wall_seconds", std::to_string(r.seconds));

    // The briefing holds the truck until its OK, pressed once the line is typed.
    int opened = Tween(r, kObjective, true);
    int typed = ExpectLines(r, kObjective + "/PointText",
                            {{"Your Name is Ezikeal Jackson and you have been calledto drive "
                              "soliders near the battle field",
                              0}},
                            opened);
    int ok = Tween(r, kObjective, false, typed);
    ASSERT_GE(opened, 0);
    ASSERT_GT(ok, typed);
    // The driving tips page on with Next.
    ExpectLines(
        r, kUi + "Tips/TipPanel/PointText",
        {{"Hold the right pedal to drive and the left one to brake; stopped, the left "
          "pedal reverses.",
          -1},
         {"Steer with the arrows and follow the arrow above the cab to the marked stops.", -1}},
        0);

    // At rest at the gate: the HUD goes, the cut-scene plays 22.5 s and gives everything back.
    int gate = r.Find({"EntryPoint: the vehicle stopped at \\\"Campaign/Base Gate/Entry\\\""}, ok);
    ASSERT_GT(gate, ok);
    EXPECT_GE(Active(r, "Canvas/HUD", false, gate), gate);
    int camOn = Active(r, "Campaign/Level1/Entry Camera", true, gate);
    int camOff = Active(r, "Campaign/Level1/Entry Camera", false, camOn);
    ASSERT_GT(camOff, camOn);
    EXPECT_NEAR(r.T(camOff) - r.T(camOn), 22.5, 0.25);
    EXPECT_EQ(r.CountOf("\"kind\":\"tween\",\"path\":\"Campaign/Story UI/Fade\""), 6);
    // The camera's last act: HUD and driving camera back on, then the camera off.
    int hudBack = Active(r, "Canvas/HUD", true, camOn);
    int driving = Active(r, "Main Camera", true, camOn);
    ASSERT_GT(hudBack, camOn);
    ASSERT_GT(driving, camOn);
    EXPECT_NEAR(r.T(hudBack), r.T(camOff), 0.02);
    EXPECT_NEAR(r.T(driving), r.T(camOff), 0.02);

    // After the pick-up, Adam and Carl's chat, every line.
    int boarded = r.Find({"boarding at \\\"Campaign/Pick Up Points/Level1 PickUp\\\" is over"});
    ASSERT_GT(boarded, camOff);
    int chat = Tween(r, kMessage, true, boarded);
    EXPECT_NEAR(r.T(chat) - r.T(boarded), 3.0, 0.05);
    // The road is shorter than the chat: at the drop-off the truck waits for its end.
    int arrived = r.Find({"checked in at \\\"Campaign/End Points/Level1 DropOff\\\""}, chat);
    ASSERT_GT(arrived, chat);
    int last = ExpectLines(
        r, kMessage + "/PointText",
        {{"Adam: Things are pretty messy man", 5},
         {"Carl: I know.", 3},
         {"Adam: If we don't do something quick, things are bound to go south.", 5},
         {"Carl: We don't have the man power for that.", 4},
         {"Adam: We should ask the citizens to join forces,I know it sounds ridiculous but we "
          "don't have a choice.",
          8},
         {"Carl: We are short on weapons as it is, should we equip them with swords?", 5},
         {"Adam: Enough with the humor carl, be serious for once", 4 + 3},
         {"Carl: I over heard the sergenat, he was speaking tosomeone about the an enemy camp "
          "near by.",
          8},
         {"Carl: They say it has more weapons than we need,I think we will raid that camp soon.",
          8},
         {"Adam: If this happens, we'll have a chance to win this war", 3}},
        chat, r.T(arrived));
    ASSERT_GT(last, chat);
    EXPECT_EQ(r.CountOf("\"kind\":\"tween\",\"path\":\"" + kMessage + "\""), 4);
    int closed = Tween(r, kMessage, false, last);
    ASSERT_GT(closed, last);
    EXPECT_GE(r.Find({"\"param\":\"Completed\"", "\"value\":\"Level1\""}), closed);
    EXPECT_EQ(r.CountOf("no Level_1_Struct"), 0);
    EXPECT_EQ(r.CountOf("radio call starts"), 0);  // level 4's, switched off in level 1
}

TEST_F(StorySim, LevelTwoTheSquadAsksEzikealToFight) {
    // The road to the battlefield is shorter than the chat: this driver waits at the pick-up
    // until it is over, then drives on.
    SimRun r = Play(2, R"([
        {"wait_for": {"kind": "tween", "path": "Campaign/Story UI/MessagePanel", "open": true}},
        {"autopilot": false},
        {"wait_for": {"kind": "tween", "path": "Campaign/Story UI/MessagePanel", "open": false}},
        {"autopilot": true},
        {"wait_for": {"kind": "scene_loaded", "index": 2}}])");
    ASSERT_EQ(r.code, 0) << r.err;
    int typed =
        ExpectLines(r, kObjective + "/PointText",
                    {{"You've been called in by the Sergent to provide conveyance.", 0}}, 0);
    ASSERT_GE(typed, 0);
    int gate = r.Find({"the gate opens (level 2)"}, typed);
    ASSERT_GT(gate, typed);
    // No cut-scene in level 2: the HUD stays, the gate just opens.
    EXPECT_EQ(Active(r, "Campaign/Level1/Entry Camera", true), -1);
    int checkIn = r.Find({"checked in at \\\"Campaign/Pick Up Points/Level2 PickUp\\\""}, gate);
    ASSERT_GT(checkIn, gate);
    EXPECT_GE(Active(r, "Canvas/HUD", false, gate), checkIn);
    int chat = Tween(r, kMessage, true, gate);
    int last = ExpectLines(
        r, kMessage + "/PointText",
        {{"Adam: So how ya been Ezikeal?", 3},
         {"Adam: listen bro, we're a short on a guy right now,we need your help fightoff the "
          "enemies",
          5},
         {"Carl: yeah dude,  you look like you've got some moves in you,we really need you to "
          "fill Lee's place right now.",
          10},
         {"Adam: We'll make sure Sergent knows about your service.", 5},
         {"Carl: to the battle field, we'll win for sure.", 5},
         {"Adam: Ahhh, shut the hell up carl.", 5},
         {"Carl: ........", 5}},
        chat);
    ASSERT_GT(last, chat);
    int closed = Tween(r, kMessage, false, last);
    EXPECT_NEAR(r.T(closed) - r.T(chat), 38.0, 0.2);
    int onFoot = r.Find({"\"kind\":\"scene_loaded\"", "\"index\":2"}, closed);
    EXPECT_GT(onFoot, closed);
}

TEST_F(StorySim, LevelFourTheRadioCallAndTheSergeantsTalk) {
    SimRun r = Play(4, R"([
        {"wait_for": {"kind": "analytics", "param": "Completed"}}])");
    ASSERT_EQ(r.code, 0) << r.err;
    int typed = ExpectLines(r, kObjective + "/PointText",
                            {{"Seems like Sergent has taken interest in you,He wants you to "
                              "persnoally drive him.",
                              0}},
                            0);
    ASSERT_GE(typed, 0);
    // Down the road the radio call: the battlefield pick-up comes on when it ends.
    int call =
        r.Find({"Cinematic: the radio call starts at \\\"Campaign/Level4/Radio Call\\\""}, typed);
    ASSERT_GT(call, typed);
    int last = ExpectLines(
        r, kMessage + "/PointText",
        {{"Sergent: Sos! Sos! Need help", 3},
         {"Sergent: Is anyone there?", 3},
         {"Sergent: Oh thank god, its you Ezikeal", 4},
         {"Sergent: Why isn't anyone replying from base?", 4},
         {"Sergent: Has something happened?", 3},
         {"Sergent: Ezikeal We need your help, pick us up fromthe entrance of battlefield", 5}},
        call);
    ASSERT_GT(last, call);
    int pickUp = Active(r, "Campaign/Level4/PickUp Battlefield", true, last);
    ASSERT_GT(pickUp, last);
    EXPECT_NEAR(r.T(pickUp) - r.T(call), 23.0, 0.2);
    // The arrow leads on to the battlefield from the call's start, before the stop comes on.
    int arrow = r.Find({"the arrow points at \\\"Campaign/Level4/PickUp Battlefield\\\""}, call);
    EXPECT_GT(arrow, call);
    EXPECT_LT(arrow, pickUp);
    int boarded = r.Find({"boarding at \\\"Campaign/Level4/PickUp Battlefield\\\" is over"});
    ASSERT_GT(boarded, pickUp);
    int talk = Tween(r, kMessage, true, boarded);
    int arrived = r.Find({"checked in at \\\"Campaign/Level4/DropOff Base\\\""}, talk);
    ASSERT_GT(arrived, talk);
    int end = ExpectLines(
        r, kMessage + "/PointText",
        {{"Sergent: I'm glad I meet you Ezikeal", 5},
         {"Sergert: Adam and Carl told me about how you dealth with the enemy.", 8},
         {"Sergent: I'm impressed by your progress, What did you do beforedriving?", 10},
         {"Sergent: Listen to me boy, We need man if we're to win this.", 10},
         {"Sergent: And there's no one better then you.", 8},
         {"Sergent: For now drop us at the same you did before.", 8},
         {"Sergent: We'll meet again.", 5}},
        talk, r.T(arrived));
    ASSERT_GT(end, talk);
    // The talk takes 57 s in all; the truck at the base hurried it along.
    int closed = Tween(r, kMessage, false, end);
    ASSERT_GT(closed, end);
    EXPECT_LT(r.T(closed) - r.T(talk), 56.0);
    EXPECT_GE(r.Find({"\"param\":\"Completed\"", "\"value\":\"Level4\""}), closed);
}

}  // namespace
}  // namespace convoy::testing
