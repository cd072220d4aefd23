#include "app/script_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/script_hooks.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/transcript.h"
#include "platform/input/input.h"

namespace convoy {

// Records what scripts do to it.
class ScriptProbe : public Behaviour {
  public:
    int ID = 0;
    std::string label;
    int count = 0;
    std::vector<std::string> calls;
    // The number of the last frame whose Update saw the back key pressed, or -1 if none did. A
    // later sighting overwrites an earlier one, so a press that lasted two frames would leave the
    // second number here.
    int backSeenInFrame = -1;
    void Count() { ++count; }
    void Add(int n) { calls.push_back("Add " + std::to_string(n)); }
    void Say(std::string s) { calls.push_back("Say " + s); }
    // Logs the path of the object the argument resolved to, which lets a test tell a resolved
    // selector from the raw string; a null object is logged as "null" instead of being
    // dereferenced.
    void Point(GameObject* go) {
        calls.push_back("Point " + (go ? go->Path() : std::string("null")));
    }
    void Update() override {
        if (Input::BackPressed()) backSeenInFrame = int(Time::frameCount());
    }
};
// The names given here are the ones scripts use: fields can stand in a selector's brackets, as in
// @ScriptProbe[ID=2], and ops can be named by a call step. The members count, calls and
// backSeenInFrame are not registered, and the tests read them directly in C++.
CONVOY_COMPONENT(ScriptProbe) {
    t.field("ID", &ScriptProbe::ID);
    t.field("label", &ScriptProbe::label);
    t.op("Count", &ScriptProbe::Count);
    t.op("Add", &ScriptProbe::Add);
    t.op("Say", &ScriptProbe::Say);
    t.op("Point", &ScriptProbe::Point);
}

namespace {

class ScriptRunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        // A fatal failure in SetUp makes googletest skip the test body, so no test goes on with
        // null probes after a failed load.
        ASSERT_TRUE(engine.scenes().LoadFileNow(
            CONVOY_SOURCE_DIR "/tests/fixtures/script_scene.json", &error))
            << error;
        engine.Frame(0.02);
        one = GameObject::Find("ProbeOne")->GetComponent<ScriptProbe>();
        two = GameObject::Find("ProbeTwo")->GetComponent<ScriptProbe>();
    }
    void TearDown() override {
        // The hooks a test installs capture its local variables by reference. Those are gone once
        // the body returns, so a hook left in place could be called by a later test and write to
        // dead variables.
        ScriptHooks::SetAutopilot(nullptr);
        ScriptHooks::SetDrive(nullptr);
    }
    std::unique_ptr<SimExtension> Make(const std::string& text) {
        std::string error;
        // The second argument is the name the error messages cite, as in "script test.json: step
        // 2". The check is an EXPECT because googletest's ASSERT macros need a function that
        // returns void.
        auto r = MakeScriptRunner(text, "test.json", &error);
        EXPECT_TRUE(r) << error;
        return r;
    }
    // Runs frames until the script ends, fails, or `frames` pass. Returns the frames it took.
    int Run(SimExtension& s, int frames = 600) {
        // The end is tested between BeforeFrame and the engine frame, so the result counts engine
        // frames, not BeforeFrame calls: a script that finishes in its first BeforeFrame gives 0.
        // A result equal to `frames` means it neither ended nor failed. The default of 600 frames
        // of 0.02 s allows 12 simulated seconds.
        for (int f = 0; f < frames; ++f) {
            s.BeforeFrame();
            if (!s.Error().empty() || s.Ended()) return f;
            engine.Frame(0.02);
        }
        return frames;
    }
    Engine engine;
    ScriptProbe *one = nullptr, *two = nullptr;
};

// A click on a button that takes none is not a fault: the script passes over the two middle steps
// and its last click still counts. A click whose selector matches nothing does stop a script, as
// RuntimeFaultsNameTheStep checks.
TEST_F(ScriptRunnerTest, ClickRunsTheButtonsOperationOnlyWhenItTakesClicks) {
    auto s = Make(
        R"([{"click": "Canvas/Go"}, {"click": "Canvas/Locked"}, {"click": "Canvas/Asleep"}, {"click": "Canvas/Go"}])");
    Run(*s);
    EXPECT_TRUE(s->Ended());
    EXPECT_EQ(s->Error(), "");
    EXPECT_EQ(one->count, 2);  // the locked and the inactive buttons were found but did nothing
}

TEST_F(ScriptRunnerTest, SelectorsFindObjectsByPathOrByTypeAndFields) {
    struct Case {
        const char* selector;
        const char* path;  // nullptr: nothing matches
    };
    // Conditions add up whether they stand in separate brackets or behind a comma. [ID=1,
    // label=two] matches nothing, because ID 1 is ProbeOne and the label "two" belongs to
    // ProbeTwo. When several objects fit, one is picked: plain @ScriptProbe gives ProbeOne
    // although ProbeTwo has the component too.
    for (const Case& c : std::vector<Case>{
             {"ProbeTwo", "ProbeTwo"},
             {"Canvas/Asleep", "Canvas/Asleep"},  // a path finds an inactive object too
             {"Canvas/Nowhere", nullptr},
             {"@ScriptProbe", "ProbeOne"},
             {"@ScriptProbe[ID=2]", "ProbeTwo"},
             {"@ScriptProbe[label=two]", "ProbeTwo"},
             {"@ScriptProbe[label=\"one\"][ID=1]", "ProbeOne"},
             {"@ScriptProbe[ID=1, label=two]", nullptr},
             {"@ScriptProbe[ID=3]", nullptr},  // only active objects
             {"@Button[interactable=false]", "Canvas/Locked"},
         }) {
        Selector sel;
        std::string error;
        ASSERT_TRUE(Selector::Parse(c.selector, &sel, &error)) << c.selector << ": " << error;
        // Parsing and resolving are separate steps. A well-formed selector parses even if the
        // scene holds no match, and the miss shows up here as a null object.
        GameObject* go = sel.Resolve();
        if (c.path) {
            ASSERT_NE(go, nullptr) << c.selector;
            EXPECT_EQ(go->Path(), c.path) << c.selector;
        } else {
            EXPECT_EQ(go, nullptr) << c.selector;
        }
    }
    // Type and field names are checked while parsing, so a misspelt IDX is an error and not a
    // silent "no match". The other bad forms are an empty text, a missing closing bracket and a
    // condition without a value.
    for (const char* bad :
         {"", "@NoSuchType", "@ScriptProbe[IDX=1]", "@ScriptProbe[ID=1", "@ScriptProbe[ID]"}) {
        Selector sel;
        std::string error;
        EXPECT_FALSE(Selector::Parse(bad, &sel, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

// The operation decides how "arg" is read: Add takes 5 as a number, Say keeps "hello" as text, and
// Point, which takes an object, has its string resolved as a selector. "component" may be left
// out, and the operation is then found by its name among the object's components. GameObject can
// be named like a component, which gives scripts SetActive.
TEST_F(ScriptRunnerTest, CallPassesItsArgumentAnObjectOneAsASelector) {
    auto s = Make(R"([
        {"call": {"on": "@ScriptProbe[ID=2]", "component": "ScriptProbe", "op": "Add", "arg": 5}},
        {"call": {"on": "ProbeTwo", "op": "Say", "arg": "hello"}},
        {"call": {"on": "ProbeTwo", "component": "ScriptProbe", "op": "Point", "arg": "@ScriptProbe[label=one]"}},
        {"call": {"on": "ProbeTwo", "op": "Point", "arg": "ProbeTwo"}},
        {"call": {"on": "ProbeOne", "component": "GameObject", "op": "SetActive", "arg": false}}
    ])");
    Run(*s);
    EXPECT_EQ(s->Error(), "");
    EXPECT_EQ(two->calls,
              (std::vector<std::string>{"Add 5", "Say hello", "Point ProbeOne", "Point ProbeTwo"}));
    EXPECT_FALSE(one->gameObject().activeSelf());
}

TEST_F(ScriptRunnerTest, WaitRunsOnRealTimeAndWaitForSeesOnlyLaterEvents) {
    Time::SetTimeScale(0);  // paused: a real-time wait still passes
    auto s = Make(R"([{"wait": 1}, {"call": {"on": "ProbeOne", "op": "Count"}}])");
    int frames = Run(*s);
    EXPECT_TRUE(s->Ended());
    // 1 s at 0.02 s a frame is 50 frames. The call after the wait must run in the same BeforeFrame
    // that sees the wait finished, or Run would return 51.
    EXPECT_EQ(frames, 50);
    EXPECT_EQ(one->count, 1);
    Time::SetTimeScale(1);

    // The event emitted before the step starts is not the one it waits for.
    TranscriptEvent("probe").Add("n", 1).Emit();
    auto w = Make(R"([{"wait_for": {"kind": "probe", "n": 1.0, "tag": "x"}}])");
    // This first call starts the step; from here on it takes notice of events. An event emitted
    // between two BeforeFrame calls is acted on in the later one.
    w->BeforeFrame();
    TranscriptEvent("probe").Add("n", 1).Add("tag", "y").Emit();  // a field differs
    TranscriptEvent("other").Add("n", 1).Add("tag", "x").Emit();  // the kind differs
    w->BeforeFrame();
    EXPECT_FALSE(w->Ended());
    EXPECT_NE(w->Unfinished().find("step 1 (wait_for)"), std::string::npos) << w->Unfinished();
    // The event matches now that its kind and both listed fields agree. The script's 1.0 equals
    // the event's 1, so numbers are compared by value and not by their text.
    TranscriptEvent("probe").Add("n", 1).Add("tag", "x").Emit();
    w->BeforeFrame();
    EXPECT_TRUE(w->Ended());
}

TEST_F(ScriptRunnerTest, KeyBackIsSeenAsPressedForOneFrame) {
    auto s = Make(R"([{"key": "back"}, {"wait": 0.1}])");
    s->BeforeFrame();
    // The key step has run but its frame has not, and the frame raises the count by one before
    // Update reads it, hence the + 1.
    int pressedFrame = int(Time::frameCount()) + 1;
    engine.Frame(0.02);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));  // released at the end of its frame
    // A second frame gives the probe the chance to see the key again; if it did, backSeenInFrame
    // would be one too high for the check below.
    engine.Frame(0.02);
    EXPECT_EQ(one->backSeenInFrame, pressedFrame);
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST_F(ScriptRunnerTest, DriveHoldsTheControlsUntilTheNextDriveAutopilotOrRelease) {
    std::vector<std::string> drive;
    ScriptHooks::SetDrive([&](float a, float b, float st, float hb, std::string*) {
        drive.push_back(std::to_string(int(a * 10)) + "/" + std::to_string(int(b * 10)) + "/" +
                        std::to_string(int(st * 10)) + "/" + std::to_string(int(hb * 10)));
        return true;
    });
    std::vector<bool> pilot;
    ScriptHooks::SetAutopilot([&](bool on, std::string*) {
        pilot.push_back(on);
        return true;
    });
    auto s = Make(R"([
        {"drive": {"accelerator": 0.5, "steer": -1}}, {"wait": 0.04},
        {"drive": {"brake": 1, "handbrake": true}}, {"wait": 0.04},
        {"release": true}, {"wait": 0.04},
        {"drive": {"accelerator": 1, "handbrake": 0.5}}, {"wait": 0.02},
        {"autopilot": true}, {"wait": 0.04}, {"autopilot": false}, {"wait": 0.04}])");
    Run(*s);
    EXPECT_EQ(s->Error(), "");
    // At once, then before every frame while held; a release lets go once; the autopilot takes
    // over from a held drive.
    EXPECT_EQ(drive, (std::vector<std::string>{"5/0/-10/0", "5/0/-10/0", "0/10/0/10", "0/10/0/10",
                                               "0/0/0/0", "10/0/0/5"}));
    EXPECT_EQ(pilot, (std::vector<bool>{true, false}));

    ScriptHooks::SetAutopilot(nullptr);
    auto off = Make(R"([{"wait": 0.02}, {"autopilot": true}])");
    Run(*off);
    EXPECT_EQ(off->Error(), "script test.json: step 2 (autopilot): autopilot not available");
}

TEST_F(ScriptRunnerTest, DriveWithoutAHookSetsTheScenesMobileInput) {
    Component* input = GameObject::Find("Canvas")->AddComponent("MobileInput");
    ASSERT_NE(input, nullptr);
    auto s = Make(
        R"([{"drive": {"accelerator": 0.75, "steer": 0.5, "handbrake": true}}, {"wait": 0.1}])");
    s->BeforeFrame();
    // The player's controls let go between frames; the script holds them again before the next.
    std::string error;
    ASSERT_TRUE(Registry::SetField(*input, "accelerator", Data(0.0), &error)) << error;
    engine.Frame(0.02);
    s->BeforeFrame();
    for (auto [field, want] : std::vector<std::pair<const char*, double>>{
             {"accelerator", 0.75}, {"brake", 0}, {"steering", 0.5}, {"handbrake", 1}}) {
        Data have;
        ASSERT_TRUE(Registry::GetField(*input, field, &have)) << field;
        EXPECT_EQ(have.AsNumber(), want) << field;
    }
}

TEST_F(ScriptRunnerTest, RuntimeFaultsNameTheStep) {
    struct Case {
        const char* script;
        const char* error;
    };
    for (
        const Case& c : std::vector<Case>{
            {R"([{"wait": 0}, {"click": "Canvas/Gone"}])",
             "step 2 (click): nothing matches the selector Canvas/Gone"},
            {R"([{"click": "ProbeOne"}])", "step 1 (click): \"ProbeOne\" has no Button"},
            {R"([{"call": {"on": "ProbeOne", "op": "Fly"}}])",
             "step 1 (call): object \"ProbeOne\" has no component with operation Fly"},
            {R"([{"call": {"on": "ProbeOne", "component": "ScriptProbe", "op": "Point", "arg": "@ScriptProbe[ID=3]"}}])",
             "step 1 (call): nothing matches the selector @ScriptProbe[ID=3]"},
            {R"([{"drive": {"accelerator": 1}}])",
             "step 1 (drive): no active MobileInput in the scene"},
            {R"([{"set": {"on": "ProbeOne", "component": "ScriptProbe", "field": "ID", "value": "two"}}])",
             "step 1 (set): ScriptProbe.ID: expected an integer, got a string"},
            {R"([{"set": {"on": "ProbeOne", "component": "ScriptProbe", "field": "ID", "value": 18446744073709551615}}])",
             "step 1 (set): ScriptProbe.ID: expected a 32-bit integer, got 18446744073709551616"},
            {R"([{"get": {"on": "Canvas/Go", "component": "ScriptProbe", "field": "ID"}}])",
             "step 1 (get): \"Canvas/Go\" has no ScriptProbe"},
        }) {
        auto s = Make(c.script);
        Run(*s);
        EXPECT_NE(s->Error().find(c.error), std::string::npos) << c.script << "\n" << s->Error();
        EXPECT_FALSE(s->Ended());
    }
}

TEST(ScriptFile, MalformedScriptsAreRefusedNamingTheStep) {
    struct Case {
        std::string script;
        std::string error;
    };
    for (
        const Case& c : std::vector<Case>{
            {R"([{"wait": 1}, {"jump": 2}])", "step 2: unknown step \"jump\""},
            {R"([{"wait": 1},)", "not valid JSON"},
            {R"({"wait": 1})", "expected a list of steps"},
            {R"([{"wait": -1}])", "step 1 (wait): expected seconds"},
            {R"([{"wait": 1, "click": "A"}])", "step 1: a step is an object with one key"},
            {R"([{"click": "@Nothing"}])",
             "step 1 (click): selector @Nothing: no component type Nothing"},
            {R"([{"call": {"on": "A", "component": "ScriptProbe", "op": "Fly"}}])",
             "step 1 (call): ScriptProbe has no operation Fly"},
            {R"([{"call": {"on": "A", "op": "Count", "args": 1}}])",
             "step 1 (call): unknown key \"args\""},
            {R"([{"key": "hyperspace"}])", "step 1 (key): no key named \"hyperspace\""},
            {R"([{"autopilot": "yes"}])", "step 1 (autopilot): expected true or false"},
            {R"([{"drive": {"accelerator": 2}}])",
             "step 1 (drive): \"accelerator\" is out of range"},
            {R"([{"wait_for": {"path": "x"}}])", "step 1 (wait_for): expected {\"kind\""},
            {R"([{"drive": {"handbrake": "on"}}])",
             "step 1 (drive): \"handbrake\" must be a number or true/false"},
            {R"([{"release": false}])", "step 1 (release): expected true"},
            {R"([{"set": {"on": "A", "component": "ScriptProbe", "field": "ID"}}])",
             "step 1 (set): \"value\" is missing"},
            {R"([{"get": {"on": "A", "component": "ScriptProbe", "field": "speed"}}])",
             "step 1 (get): ScriptProbe has no field speed"},
            {R"([{"get": {"on": "A", "field": "ID"}}])",
             "step 1 (get): \"component\" must be a component type's name"},
            {R"([{"wait_for": {"kind": "field", "on": "A", "component": "ScriptProbe", "field": "ID"}}])",
             "step 1 (wait_for): a field is waited for with \"value\""},
            {R"([{"wait_for": {"kind": "field", "on": "A", "component": "ScriptProbe", "field": "ID", "value": 1, "below": 2}}])",
             "step 1 (wait_for): a field is waited for with \"value\""},
            // Numbers beyond a double, and nesting that would exhaust the stack.
            {"[{\"wait\": 1},\n {\"wait\": 1e999}]", "bad.json:2:11: number out of range: 1e999"},
            {R"([{"call": {"on": "A", "op": "Say", "arg": -1e400}}])",
             "bad.json:1:43: number out of range: -1e400"},
            {R"([{"call": {"on": "A", "op": "Say", "arg": )" + std::string(50000, '[') +
                 std::string(50000, ']') + "}}]",
             "bad.json:1:"},
            {[] {
                 std::string s = "[";
                 for (int i = 0; i < 50000; ++i) s += "{\"a\": ";
                 return s + "0" + std::string(50000, '}') + "]";
             }(),
             "nest deeper than 256 levels"},
            // An argument the named operation cannot take (2^64 - 1 once wrapped to -1).
            {R"([{"call": {"on": "A", "component": "ScriptProbe", "op": "Add", "arg": 18446744073709551615}}])",
             "step 1 (call): Add takes a 32-bit integer, got 18446744073709551616"},
            {R"([{"call": {"on": "A", "component": "ScriptProbe", "op": "Say", "arg": 3}}])",
             "step 1 (call): Say takes a string, got 3"},
            {R"([{"call": {"on": "A", "component": "ScriptProbe", "op": "Count", "arg": true}}])",
             "step 1 (call): Count takes no argument, got true"},
            // A selector filter's number past int64 is kept as it is.
            {R"([{"click": "@ScriptProbe[ID=1e300]"}, {"key": "nope"}])",
             "step 2 (key): no key named"},
        }) {
        std::string error;
        EXPECT_EQ(MakeScriptRunner(c.script, "bad.json", &error), nullptr) << c.script;
        EXPECT_NE(error.find("script bad.json: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.script << "\n" << error;
    }
}

}  // namespace
}  // namespace convoy
