// Scene files: every field form reads into its member; every fault names the file and the place
// and builds nothing; the headless runner stops with exit code 1 on a faulty scene, and gives the
// same transcript for the same seed and script.
#include "platform/core/scene_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "core_test_support.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/registry.h"
#include "platform/core/scene_manager.h"
#include "support/process.h"

using ::testing::HasSubstr;

namespace convoy {

// JSON fixtures are loaded into an Engine and the objects they produce are compared with known
// values, then faulty fixtures are loaded to check the error text and that nothing is left behind.
// TestFields registers its members under the names the fixtures use, and TestCounted keeps a count
// of living instances that exposes leftovers. The fixture class points Assets at the test folder
// before a test and resets it afterwards. The last tests use no Engine of their own: they run the
// convoy-sim program in a shell and judge its exit code, its transcript and its error output.
enum class TestMode { Forward, Backward, Still };

}  // namespace convoy
// Stands outside the namespace, hence the qualified type. The names follow the order of the
// enumerators, and the error for a bad value lists them in that same order.
CONVOY_ENUM(convoy::TestMode, "Forward", "Backward", "Still");

namespace convoy {
namespace {

// Counts its live instances: a failed build must leave none behind.
struct TestCounted : Behaviour {
    // A static inside the function gives one counter for all instances; the constructor raises it
    // and the destructor lowers it.
    static int& Live() {
        static int live = 0;
        return live;
    }
    TestCounted() { ++Live(); }
    ~TestCounted() override { --Live(); }
};
// There are no fields to describe, but the registration is still needed for a scene file to name
// the type.
CONVOY_COMPONENT(TestCounted) {}

struct TestWave {
    int enemies = 1;
    float delay = 0;
    // Describes a plain struct that is no component, so that a list such as TestFields::waves can
    // be read item by item. A field missing from an item keeps its default, as the second wave's
    // delay does.
    static void Describe(StructBuilder<TestWave>& t) {
        t.field("enemies", &TestWave::enemies, "how many");
        t.field("delay", &TestWave::delay, "seconds before it");
    }
};

// Several members start with a value other than the one expected after loading, so a field that
// was never read shows up: count starts at -1 and should become 42, and modeByNumber starts at
// Forward and should become Still.
struct TestFields : Behaviour {
    int count = -1;
    float speed = 0;
    bool flag = false;
    std::string text;
    Vector3 point;
    Vector2 size;
    // Ten degrees give w = cos 5 degrees, about 0.996. The test wants w within 1e-6 of 1, so an
    // unread field fails.
    Quaternion turn = Quaternion::Euler(10, 0, 0);
    Color tint;
    Color shade;
    TestMode mode = TestMode::Forward;
    TestMode modeByNumber = TestMode::Forward;
    ObjectRef target;
    Ref<TestCounted> counted;
    ObjectRef selfRef;
    ObjectRef childRef;
    ObjectRef nothing = nullptr;
    ObjectRef template_;
    std::vector<Vector3> points;
    std::vector<std::string> names;
    std::vector<TestWave> waves;
    CallbackList calls;
    Data extra;
    std::vector<std::string> log;
    void Go() { log.push_back("Go"); }
    void Take(int n) { log.push_back("Take " + std::to_string(n)); }
    // Writes the name of the object it was given, which shows whether a reference inside a
    // callback's argument was resolved.
    void Point(GameObject* go) { log.push_back(std::string("Point ") + (go ? go->name : "null")); }
};
CONVOY_COMPONENT(TestFields) {
    t.field("count", &TestFields::count);
    t.field("speed", &TestFields::speed);
    t.field("flag", &TestFields::flag);
    t.field("text", &TestFields::text);
    t.field("point", &TestFields::point);
    t.field("size", &TestFields::size);
    t.field("turn", &TestFields::turn);
    t.field("tint", &TestFields::tint);
    t.field("shade", &TestFields::shade);
    t.field("mode", &TestFields::mode);
    t.field("modeByNumber", &TestFields::modeByNumber);
    t.field("target", &TestFields::target);
    t.field("counted", &TestFields::counted);
    t.field("selfRef", &TestFields::selfRef);
    t.field("childRef", &TestFields::childRef);
    t.field("nothing", &TestFields::nothing);
    // The member needs the trailing underscore because template is a C++ keyword; files use the
    // plain name.
    t.field("template", &TestFields::template_);
    t.field("points", &TestFields::points);
    t.field("names", &TestFields::names);
    t.field("waves", &TestFields::waves);
    t.field("calls", &TestFields::calls);
    t.field("extra", &TestFields::extra);
    t.op("Go", &TestFields::Go);
    t.op("Take", &TestFields::Take);
    t.op("Point", &TestFields::Point);
}

class SceneFiles : public ::testing::Test {
  protected:
    Engine engine;
    // The roots have to be in place before a scene is loaded, since prefabs named in it are looked
    // up there.
    void SetUp() override { Assets::SetRoots({test::Fixture("assets")}); }
    // The roots belong to Assets and not to this Engine, so they would otherwise carry over into
    // the next test.
    void TearDown() override { Assets::SetRoots({}); }
};

TEST_F(SceneFiles, EveryFieldFormReadsIntoItsMember) {
    std::string error;
    ASSERT_TRUE(engine.scenes().LoadFileNow(test::Fixture("all_fields.json"), &error)) << error;
    GameObject* holder = GameObject::Find("Holder");
    GameObject* far = GameObject::Find("Far");
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "all_fields");

    EXPECT_EQ(holder->tag, "Player");
    EXPECT_EQ(holder->layer, LayerMask::NameToLayer("Vehicle"));
    EXPECT_EQ(GameObject::Find("Holder/Kid")->layer, 5);
    EXPECT_EQ(holder->transform().localPosition(), Vector3(1, 2, 3));
    EXPECT_NEAR(holder->transform().eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(holder->transform().localScale(), Vector3(2, 2, 2));

    auto* f = holder->GetComponent<TestFields>();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->enabled());
    EXPECT_EQ(f->count, 42);
    EXPECT_FLOAT_EQ(f->speed, 2.5f);
    EXPECT_TRUE(f->flag);
    EXPECT_EQ(f->text, "hello");
    EXPECT_EQ(f->point, Vector3(1.5f, 0, -2));
    EXPECT_FLOAT_EQ(f->size.x, 4);
    EXPECT_FLOAT_EQ(f->size.y, 3);
    EXPECT_NEAR(f->turn.w, 1, 1e-6);  // [x, y, z, w]: the identity, not Euler angles
    EXPECT_FLOAT_EQ(f->tint.g, 0.5f);
    EXPECT_FLOAT_EQ(f->tint.a, 1);
    EXPECT_FLOAT_EQ(f->shade.r, 1);
    EXPECT_NEAR(f->shade.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(f->mode, TestMode::Backward);
    EXPECT_EQ(f->modeByNumber, TestMode::Still);

    // References: a path from a root (inactive objects included), an id, self, a child, null,
    // a prefab template.
    GameObject* inner =
        far->transform().Find("Inner") ? &far->transform().Find("Inner")->gameObject() : nullptr;
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(f->target == inner);
    EXPECT_TRUE(f->counted == far->GetComponent<TestCounted>());
    EXPECT_TRUE(f->selfRef == holder);
    EXPECT_TRUE(f->childRef == GameObject::Find("Holder/Kid"));
    EXPECT_FALSE(f->nothing);
    ASSERT_TRUE(f->template_);
    EXPECT_TRUE(f->template_->isAsset());
    EXPECT_EQ(f->template_->name, "Plain template");

    ASSERT_EQ(f->points.size(), 2u);
    EXPECT_EQ(f->points[1], Vector3(1, 1, 1));
    EXPECT_THAT(f->names, ::testing::ElementsAre("x", "y"));
    ASSERT_EQ(f->waves.size(), 2u);
    EXPECT_EQ(f->waves[0].enemies, 3);
    EXPECT_FLOAT_EQ(f->waves[0].delay, 1.5f);
    EXPECT_EQ(f->waves[1].enemies, 5);
    EXPECT_FLOAT_EQ(f->waves[1].delay, 0);  // left at its default
    ASSERT_TRUE(f->extra.IsMap());
    EXPECT_EQ(f->extra.Find("anything")->size(), 2u);

    // Calls: a target (the holder when left out), an optional component, an argument.
    ASSERT_EQ(f->calls.entries.size(), 3u);
    EXPECT_TRUE(f->calls.entries[0].target == holder);
    EXPECT_TRUE(f->calls.entries[2].target == holder);
    f->calls.Invoke();
    EXPECT_THAT(f->log, ::testing::ElementsAre("Go", "Take 7", "Point Inner"));
}

struct FaultCase {
    const char* file;
    const char* place;    // JSON path (or line:column)
    const char* message;  // what is wrong
};

class SceneFaults : public SceneFiles, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SceneFaults, FailWithTheFileAndThePlaceAndBuildNothing) {
    const FaultCase& c = GetParam();
    std::string path = test::Fixture(std::string("faults/") + c.file);
    // The count is compared with its value before the build and not with zero, so the check does
    // not depend on what else is alive.
    int liveBefore = TestCounted::Live();
    std::string error;
    EXPECT_EQ(SceneFile::Build(path, &error), nullptr);
    EXPECT_THAT(error, HasSubstr(c.place));
    EXPECT_THAT(error, HasSubstr(c.message));
    EXPECT_EQ(TestCounted::Live(), liveBefore) << "a failed build left objects behind";

    // Loading it as the scene fails the same way and leaves the world empty.
    error.clear();
    // The same file now goes through the scene manager, which must pass on the builder's error and
    // leave the engine without any object.
    EXPECT_FALSE(engine.scenes().LoadFileNow(path, &error));
    EXPECT_THAT(error, HasSubstr(c.place));
    EXPECT_TRUE(engine.LiveObjects().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, SceneFaults,
    ::testing::Values(
        FaultCase{"unknown_type.json", "unknown_type.json: /objects/1/components/0/type",
                  "NoSuchComponent"},
        FaultCase{"unknown_field.json",
                  "unknown_field.json: /objects/0/children/0/components/0/fields/bogus",
                  "unknown field \"bogus\" of TestFields"},
        FaultCase{"wrong_int.json", "wrong_int.json: /objects/0/components/1/fields/count",
                  "expected an integer"},
        FaultCase{"wrong_fraction.json",
                  "wrong_fraction.json: /objects/0/components/1/fields/count",
                  "32-bit integer, got 2.5"},
        FaultCase{"wrong_position.json", "wrong_position.json: /objects/1/position", "[x, y, z]"},
        FaultCase{"wrong_enum.json", "wrong_enum.json: /objects/0/components/1/fields/mode",
                  "one of Forward, Backward, Still"},
        FaultCase{"wrong_list_item.json",
                  "wrong_list_item.json: /objects/0/components/1/fields/points/1", "[x, y, z]"},
        FaultCase{"unresolved_ref.json",
                  "unresolved_ref.json: /objects/0/components/1/fields/target",
                  "\"Canvas/HUD/Missing\" does not resolve"},
        FaultCase{"wrong_component_ref.json",
                  "wrong_component_ref.json: /objects/0/components/1/fields/counted",
                  "has no TestCounted"},
        FaultCase{"unknown_key.json", "unknown_key.json: /objects/1/colour", "unknown key"},
        FaultCase{"unknown_prefab.json", "unknown_prefab.json: /objects/1/prefab", "NoSuchPrefab"},
        FaultCase{"faulty_prefab.json", "TestBroken.json: /children/0/components/0/fields/target",
                  "\"NotInThisPrefab\" does not resolve"},
        FaultCase{"duplicate_id.json", "duplicate_id.json: /objects/1/id", "id used twice"},
        FaultCase{"bad_callback.json",
                  "bad_callback.json: /objects/0/components/1/fields/calls/0/when", "unknown key"},
        FaultCase{"malformed.json", "malformed.json:4:5:", "malformed JSON"},
        // Found by the scene fuzz target: it aborted the program.
        FaultCase{"fuzz_number_overflow.json",
                  "fuzz_number_overflow.json:1:1:", "number out of range: 1e386"},
        FaultCase{"no_such_file.json", "no_such_file.json", "cannot be read"}),
    [](const auto& info) {
        std::string n = info.param.file;
        return n.substr(0, n.find('.'));
    });

// ---- the headless runner -------------------------------------------------------------------

std::string SimPath() {
    const char* env = std::getenv("CONVOY_SIM");
    // An environment variable that is set but empty counts as unset. The fallback path is joined
    // at compile time from the macro and the literal.
    return env && *env ? env : CONVOY_BINARY_DIR "/convoy-sim";
}

using RunResult = support::Output;

// convoy-sim with a data folder of its own (removed afterwards) and these options.
RunResult RunSim(const std::vector<std::string>& args, const std::string& tag) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("convoy_core_sim_" + std::to_string(::getpid()) + "_" + tag);
    std::filesystem::remove_all(dir);
    std::vector<std::string> argv{SimPath(), "--data-dir", (dir / "data").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    RunResult r = support::Command(argv).Capture(dir);
    std::filesystem::remove_all(dir);
    return r;
}

TEST(SimRunner, FaultySceneExitsWithOneAndNamesTheFileAndPlace) {
    struct Case {
        int scene;
        const char* place;
        const char* message;
    };
    for (const Case& c :
         {Case{0, "scene0.json: /objects/1/components/0/type", "NoSuchComponentType"},
          Case{1, "scene1.json: /objects/0/position", "[x, y, z]"}}) {
        SCOPED_TRACE("scene " + std::to_string(c.scene));
        RunResult r = RunSim({"--assets", test::Fixture("sim_faulty"), "--scene",
                              std::to_string(c.scene), "--seconds", "1", "--transcript", "-"},
                             "faulty" + std::to_string(c.scene));
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.place));
        EXPECT_THAT(r.err, HasSubstr(c.message));
        EXPECT_THAT(r.out, ::testing::Not(HasSubstr("scene_loaded")));  // nothing half-built ran
    }
}

// Drops the real-time field, the one part of a transcript allowed to differ between runs.
std::string WithoutRealTime(const std::string& transcript) {
    // The match runs from the key to the next comma or closing brace and takes the comma along. A
    // line {"rt":0.5,"kind":"x"} becomes {"kind":"x"}.
    static const std::regex rt("\"rt\":[^,}]*,?");
    return std::regex_replace(transcript, rt, "");
}

TEST(SimRunner, SameSeedAndScriptGiveTheSameTranscript) {
    // Junctions that pick a successor at random every second, each in its own routine; the script
    // switches off whichever junction holds a given pick at a given moment.
    auto run = [](int seed, const char* tag) {
        return RunSim(
            {"--assets", test::Fixture("sim_random"), "--seed", std::to_string(seed), "--script",
             test::Fixture("sim_random/script.json"), "--seconds", "20", "--transcript", "-"},
            tag);
    };
    RunResult first = run(7, "seed7a");
    RunResult second = run(7, "seed7b");
    ASSERT_EQ(first.code, 0) << first.err;
    ASSERT_EQ(second.code, 0) << second.err;
    // Five junctions were switched off, as the script's five steps asked.
    size_t offs = 0;
    for (size_t at = 0; (at = first.out.find("\"kind\":\"active\"", at)) != std::string::npos; ++at)
        ++offs;
    EXPECT_EQ(offs, 5u) << first.out;
    EXPECT_EQ(WithoutRealTime(first.out), WithoutRealTime(second.out));

    // The transcript really follows the random stream: other seeds switch off other junctions.
    RunResult other = run(8, "seed8");
    RunResult third = run(9, "seed9");
    ASSERT_EQ(other.code, 0) << other.err;
    ASSERT_EQ(third.code, 0) << third.err;
    EXPECT_TRUE(WithoutRealTime(other.out) != WithoutRealTime(first.out) ||
                WithoutRealTime(third.out) != WithoutRealTime(first.out));
}

}  // namespace
}  // namespace convoy
