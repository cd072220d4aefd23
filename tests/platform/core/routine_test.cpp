// Routines: where in the frame each wait resumes, who owns a routine, stopping by name, routine
// operations started by name, time scale, repeating routines, sub-routines and failures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core_test_support.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"

using ::testing::ElementsAre;

namespace convoy {
namespace {

std::string FrameTag(const char* what) {
    return std::string(what) + std::to_string(Time::frameCount());
}

// Logs its updates ("F2" = FixedUpdate of frame 2) and the steps of its routines.
struct TestRoutines : Behaviour {
    std::vector<std::string> log;
    // Runs inside Update, after the "U" entry, so a test can start a routine in the middle of a
    // frame instead of between frames.
    std::function<void()> onUpdate;
    // Switched off, the log holds just what routines and operations write, and tests can compare
    // it without the hook entries.
    bool logHooks = true;
    bool flag = false;
    int ticks = 0;

    void FixedUpdate() override {
        if (logHooks) log.push_back(FrameTag("F"));
    }
    void Update() override {
        if (logHooks) log.push_back(FrameTag("U"));
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override {
        if (logHooks) log.push_back(FrameTag("L"));
    }

    // The wait is taken by value because a coroutine keeps its parameters in its own frame; a
    // reference to a temporary would dangle once the routine is suspended.
    Routine Await(WaitAwaiter wait) {
        log.push_back(FrameTag("start"));
        co_await std::move(wait);
        log.push_back(FrameTag("resumed"));
    }
    // Has no end of its own: it runs until it is stopped or its owner goes. The wait comes first,
    // so nothing is logged at the start.
    Routine Blink() {
        for (;;) {
            co_await Wait(0.25);
            log.push_back("blink");
        }
    }
    // The entry comes before the wait, so "count 0" is logged by the start itself. With n = 2,
    // "count 1" follows one frame later and "count done" the frame after that.
    Routine Count(int n) {
        for (int i = 0; i < n; ++i) {
            log.push_back("count " + std::to_string(i));
            co_await NextFrame();
        }
        log.push_back("count done");
    }
    // Waits, counts, and starts a fresh copy of itself.
    Routine Tick() {
        co_await Wait(0.25);
        ++ticks;
        // The copy is started under the same name before this one ends, so stopping "Tick" by name
        // reaches whichever copy is waiting at the time.
        StartCoroutine(Tick(), "Tick");
    }
    // With frames = 0 the loop is skipped and the routine ends without ever waiting.
    Routine Child(int frames) {
        for (int i = 0; i < frames; ++i) {
            log.push_back(FrameTag("child"));
            co_await NextFrame();
        }
        log.push_back(FrameTag("child end"));
    }
    Routine Parent(int childFrames) {
        log.push_back(FrameTag("parent begin"));
        co_await Child(childFrames);
        log.push_back(FrameTag("parent after child"));
    }
    Routine Fail() {
        co_await NextFrame();
        throw std::runtime_error("routine broke");
    }
    void Ping() { log.push_back(FrameTag("ping")); }
};
// These names are what StartCoroutine, Invoke and Registry::Call look up. Ping returns nothing, so
// it serves as the operation that cannot be started as a routine.
CONVOY_COMPONENT(TestRoutines) {
    t.op("Blink", &TestRoutines::Blink);
    t.op("Count", &TestRoutines::Count);
    t.op("Tick", &TestRoutines::Tick);
    t.op("Ping", &TestRoutines::Ping);
}

class Routines : public ::testing::Test {
  public:
    Engine engine;
    GameObject* parent = nullptr;
    GameObject* holder = nullptr;
    TestRoutines* r = nullptr;
    void SetUp() override {
        parent = GameObject::Create("Parent");
        holder = GameObject::Create("Holder", &parent->transform());
        r = holder->AddComponent<TestRoutines>();
    }
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(r->log);
        return out;
    }
    bool Has(const std::string& entry) const {
        return std::count(r->log.begin(), r->log.end(), entry) > 0;
    }
};

struct WaitCase {
    const char* name;
    std::function<WaitAwaiter(TestRoutines*)> make;
    std::vector<std::string> expected;  // started from Update of frame 1, over two frames
};

class RoutineWaits : public Routines, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaits, ResumeAtTheirPlaceInTheFrame) {
    const WaitCase& c = GetParam();
    engine.Frame(0.02);  // frame 1: Start only matters; one fixed step per frame from here
    Take();
    // The hook is set after frame 1 and runs in frames 2 and 3; the test on the frame number makes
    // it start one routine instead of two. The wait is built inside that Update as well, so its
    // time counts from frame 2.
    r->onUpdate = [&] {
        if (Time::frameCount() == 2) r->StartCoroutine(r->Await(c.make(r)));
    };
    test::Frames(engine, 2, 0.02);
    EXPECT_EQ(Take(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RoutineWaits,
    ::testing::Values(
        WaitCase{"NextFrame",
                 [](TestRoutines*) { return NextFrame(); },
                 {"F2", "U2", "start2", "L2", "F3", "U3", "resumed3", "L3"}},
        WaitCase{"ZeroSeconds",
                 [](TestRoutines*) { return Wait(0); },
                 {"F2", "U2", "start2", "L2", "F3", "U3", "resumed3", "L3"}},
        WaitCase{"OneFrameOfGameTime",
                 [](TestRoutines*) { return Wait(0.02); },
                 {"F2", "U2", "start2", "L2", "F3", "U3", "resumed3", "L3"}},
        WaitCase{"OneFrameOfRealTime",
                 [](TestRoutines*) { return WaitRealtime(0.02); },
                 {"F2", "U2", "start2", "L2", "F3", "U3", "resumed3", "L3"}},
        WaitCase{"NextFixedStep",
                 [](TestRoutines*) { return NextFixedStep(); },
                 {"F2", "U2", "start2", "L2", "F3", "resumed3", "U3", "L3"}},
        WaitCase{"EndOfFrame",
                 [](TestRoutines*) { return EndOfFrame(); },
                 {"F2", "U2", "start2", "L2", "resumed2", "F3", "U3", "L3"}},
        // The condition is checked after the updates of every frame, this one included.
        WaitCase{"UntilAlreadyTrue",
                 [](TestRoutines*) { return Until([] { return true; }); },
                 {"F2", "U2", "start2", "resumed2", "L2", "F3", "U3", "L3"}},
        WaitCase{"UntilSetInNextUpdate",
                 [](TestRoutines* self) {
                     self->onUpdate = [self] { self->flag = Time::frameCount() == 3; };
                     return Until([self] { return self->flag; });
                 },
                 {"F2", "U2", "start2", "L2", "F3", "U3", "resumed3", "L3"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Routines, RunSynchronouslyUntilTheFirstWaitAndWaitGameTime) {
    r->logHooks = false;
    r->StartCoroutine(r->Await(Wait(0.25)));
    EXPECT_THAT(Take(), ElementsAre("start0"));
    // 0.125 and 0.25 are exact in binary, so two frames add up to exactly 0.25 and the wait ends
    // in frame 2. A step such as 0.1 would bring rounding into the result.
    engine.Frame(0.125);
    EXPECT_TRUE(r->log.empty());
    engine.Frame(0.125);
    EXPECT_THAT(Take(), ElementsAre("resumed2"));
}

struct OwnerCase {
    const char* name;
    std::function<void(Routines&)> act;
    bool keepsRunning;
};

class RoutineOwner : public Routines, public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(RoutineOwner, RoutinesEndWithTheirObjectNotWithTheComponent) {
    r->logHooks = false;
    RoutineHandle h = r->StartCoroutine(r->Blink(), "Blink");
    test::Frames(engine, 2, 0.125);
    ASSERT_EQ(Take().size(), 1u);
    // Some of the actions destroy the component, and the raw pointer r cannot show that. This
    // reference turns false when its target is gone, and the later part depends on it.
    Ref<TestRoutines> alive = r;
    GetParam().act(*this);
    test::Frames(engine, 4, 0.125);
    EXPECT_EQ(h.running(), GetParam().keepsRunning);
    // Coming back does not bring an ended routine back.
    if (alive) {
        parent->SetActive(true);
        holder->SetActive(true);
        test::Frames(engine, 2, 0.125);
        // A running Blink logs at 0.5, 0.75 and 1.0 seconds: two entries from the four frames
        // after the action and one from these last two. Zero shows that reactivating the objects
        // did not restart anything.
        EXPECT_EQ(Take().size(), GetParam().keepsRunning ? 3u : 0u);
        EXPECT_EQ(h.running(), GetParam().keepsRunning);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Actions, RoutineOwner,
    ::testing::Values(
        OwnerCase{"DisableComponent", [](Routines& t) { t.r->SetEnabled(false); }, true},
        OwnerCase{"DeactivateObject", [](Routines& t) { t.holder->SetActive(false); }, false},
        OwnerCase{"DeactivateParent", [](Routines& t) { t.parent->SetActive(false); }, false},
        OwnerCase{"DestroyObject",
                  [](Routines& t) {
                      Destroy(t.holder);
                      t.holder = nullptr;
                  },
                  false},
        OwnerCase{"DestroyComponent", [](Routines& t) { Destroy(t.r); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Routines, StopCoroutineByNameStopsOnlyThatName) {
    r->logHooks = false;
    r->StartCoroutine("Blink");
    RoutineHandle count = r->StartCoroutine("Count", Data(1000));
    test::Frames(engine, 2, 0.125);
    EXPECT_TRUE(Has("blink"));
    r->StopCoroutine("Nothing");
    r->StopCoroutine("Blink");
    // Emptied after the stop, so a "blink" found later could only come from a routine that is
    // still running.
    Take();
    test::Frames(engine, 4, 0.125);
    EXPECT_FALSE(Has("blink"));
    // Count logs its number once a frame from 0 at the start, so "count 5" belongs to frame 5,
    // after Blink was stopped in frame 2.
    EXPECT_TRUE(Has("count 5"));
    EXPECT_TRUE(count.running());
    r->StopAllCoroutines();
    EXPECT_FALSE(count.running());
}

TEST_F(Routines, RoutineOperationStartsByNameWithItsArgument) {
    r->logHooks = false;
    test::LogCapture log;
    r->StartCoroutine("Count", Data(2));
    // Reads the log without taking it, which is why "count 0" shows up again in the next
    // comparison.
    EXPECT_THAT(r->log, ElementsAre("count 0"));
    test::Frames(engine, 3, 0.02);
    EXPECT_THAT(Take(), ElementsAre("count 0", "count 1", "count done"));

    // Through the registry, as buttons and scripts call it.
    std::string error;
    ASSERT_TRUE(Registry::Call(*r, "Count", {Data(1), {}}, &error)) << error;
    // The call started the routine and ran it to its first wait before it returned, so the entry
    // is there without a frame.
    EXPECT_THAT(Take(), ElementsAre("count 0"));

    // A plain operation is not a routine; an unknown name neither.
    EXPECT_FALSE(r->StartCoroutine("Ping"));
    EXPECT_FALSE(r->StartCoroutine("NoSuchRoutine"));
    EXPECT_EQ(log.Count({"error", "NoSuchRoutine"}), 1) << log.All();
}

TEST_F(Routines, TimeScaleZeroStopsFixedStepsAndGameTimeButNotRealTime) {
    r->logHooks = false;
    engine.Frame(0.02);
    r->StartCoroutine(r->Await(Wait(0.25)), "game");
    r->StartCoroutine(r->Await(WaitRealtime(0.25)), "real");
    r->StartCoroutine(r->Await(NextFixedStep()), "fixed");
    r->logHooks = true;
    Take();
    Time::SetTimeScale(0);
    test::Frames(engine, 20, 0.02);  // 0.4 s of real time
    auto frozen = Take();
    EXPECT_EQ(std::count(frozen.begin(), frozen.end(), "resumed14"),
              1);  // realtime 0.02 + 0.25 -> frame 14
    EXPECT_EQ(std::count_if(frozen.begin(), frozen.end(),
                            [](auto& s) { return s.rfind("resumed", 0) == 0; }),
              1);
    EXPECT_EQ(std::count_if(frozen.begin(), frozen.end(), [](auto& s) { return s[0] == 'F'; }), 0);
    EXPECT_EQ(std::count_if(frozen.begin(), frozen.end(), [](auto& s) { return s[0] == 'U'; }), 20);
    EXPECT_FLOAT_EQ(Time::time(), 0.02f);

    Time::SetTimeScale(1);
    engine.Frame(0.02);  // the first fixed step lets the fixed wait go
    auto thawed = Take();
    EXPECT_THAT(thawed, ElementsAre("F22", "resumed22", "U22", "L22"));
    // Filed at game time 0.02, so due at 0.27: frame 33 is at 0.26, frame 34 at 0.28.
    test::Frames(engine, 11, 0.02);
    EXPECT_FALSE(Has("resumed33"));
    engine.Frame(0.02);
    EXPECT_TRUE(Has("resumed34"));
}

TEST_F(Routines, RepeatingRoutineStartsAFreshCopyOfItselfEachTime) {
    r->logHooks = false;
    RoutineHandle first = r->StartCoroutine("Tick");
    test::Frames(engine, 8, 0.125);  // 1 s
    EXPECT_EQ(r->ticks, 4);
    EXPECT_FALSE(first.running());             // the first copy has ended...
    EXPECT_EQ(engine.routines().Count(), 1u);  // ...and exactly one fresh copy waits
    r->StopCoroutine("Tick");
    EXPECT_EQ(engine.routines().Count(), 0u);
    test::Frames(engine, 8, 0.125);
    EXPECT_EQ(r->ticks, 4);
}

TEST_F(Routines, AwaitingASubRoutineGoesOnInTheFrameItEnds) {
    r->logHooks = false;
    engine.Frame(0.02);
    r->StartCoroutine(r->Parent(2));
    test::Frames(engine, 3, 0.02);
    EXPECT_THAT(Take(), ElementsAre("parent begin1", "child1", "child2", "child end3",
                                    "parent after child3"));

    // A sub-routine that ends at once: the parent does not wait at all.
    r->StartCoroutine(r->Parent(0));
    EXPECT_THAT(Take(), ElementsAre("parent begin4", "child end4", "parent after child4"));
}

TEST_F(Routines, SubRoutineEndsWithItsOwnersObject) {
    r->logHooks = false;
    r->StartCoroutine(r->Parent(100));
    test::Frames(engine, 2, 0.02);
    // Parent and child count as two routines, although just the parent was started by the test.
    EXPECT_EQ(engine.routines().Count(), 2u);
    holder->SetActive(false);
    // Both are gone as soon as SetActive returns, with no frame in between.
    EXPECT_EQ(engine.routines().Count(), 0u);
    holder->SetActive(true);
    Take();
    test::Frames(engine, 2, 0.02);
    EXPECT_TRUE(r->log.empty());
}

TEST_F(Routines, AwaitingAStoppedRoutineGoesOn) {
    r->logHooks = false;
    RoutineHandle blink = r->StartCoroutine("Blink");
    // The lambda captures nothing and takes what it needs as parameters. Parameters are copied
    // into the coroutine's frame, whereas captures stay in the lambda object and could be gone
    // when the routine resumes.
    auto waiter = [](TestRoutines* self, RoutineHandle h) -> Routine {
        co_await h;
        self->log.push_back(FrameTag("waited"));
    };
    r->StartCoroutine(waiter(r, blink));
    test::Frames(engine, 2, 0.02);
    EXPECT_TRUE(r->log.empty());
    r->StopCoroutine("Blink");
    test::Frames(engine, 1, 0.02);
    // Being stopped counts as an end for whoever waits: Blink was stopped after frame 2, and the
    // waiter goes on in frame 3.
    EXPECT_THAT(Take(), ElementsAre("waited3"));
}

TEST_F(Routines, FailingRoutineIsLoggedAndOthersGoOn) {
    r->logHooks = false;
    test::LogCapture log;
    r->StartCoroutine(r->Fail(), "Fail");
    r->StartCoroutine("Count", Data(3));
    // Three frames are just enough for Count(3): 0 at the start, 1 and 2 in the next two frames,
    // and "count done" in the third.
    test::Frames(engine, 3, 0.02);
    EXPECT_EQ(log.Count({"error", "Fail", "Parent/Holder", "routine broke"}), 1) << log.All();
    EXPECT_TRUE(Has("count done"));
    // The routine that threw is removed as well, not kept in a failed state.
    EXPECT_EQ(engine.routines().Count(), 0u);
}

TEST_F(Routines, InvokeCallsAnOperationLaterUnlessCancelled) {
    r->logHooks = false;
    r->Invoke("Ping", 0.25f);
    test::Frames(engine, 2, 0.125);
    EXPECT_THAT(Take(), ElementsAre("ping2"));
    r->Invoke("Ping", 0.25f);
    r->CancelInvoke();
    // Half a second is twice the delay, so a call that had not been cancelled would have shown up.
    test::Frames(engine, 4, 0.125);
    EXPECT_TRUE(r->log.empty());
}

TEST_F(Routines, CannotStartOnAnInactiveObject) {
    test::LogCapture log;
    holder->SetActive(false);
    // The routine is refused and the handle comes back false. Blink's endless loop never gets
    // going, and the warning names both the routine and the object's path.
    EXPECT_FALSE(r->StartCoroutine(r->Blink(), "Blink"));
    EXPECT_EQ(engine.routines().Count(), 0u);
    EXPECT_EQ(log.Count({"warning", "Blink", "Parent/Holder"}), 1) << log.All();
}

}  // namespace
}  // namespace convoy
