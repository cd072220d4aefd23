// Bad scene and prefab input: numbers beyond a double, nesting deep enough to exhaust the stack,
// integers that would wrap, and calls that could never run. Each fails the load cleanly with the
// file and the place, both in the loader and in convoy-sim (exit code 1, nothing of it run).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "core_test_support.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene_file.h"
#include "platform/core/scene_manager.h"
#include "support/process.h"

using ::testing::HasSubstr;

namespace convoy {
namespace {

namespace fs = std::filesystem;

// `n` lists inside each other, around `inner`.
std::string Nest(int n, const std::string& inner = "0") {
    return std::string(size_t(n), '[') + inner + std::string(size_t(n), ']');
}
// An object `n` levels of children deep.
std::string Children(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "{\"name\": \"L" + std::to_string(i) + "\", \"children\": [";
    s += "{\"name\": \"Leaf\"}";
    for (int i = 0; i < n; ++i) s += "]}";
    return s;
}
// A scene of a button whose click makes `call`, with a later object "B" (a button) to aim at.
std::string Click(const std::string& call) {
    return R"({"objects": [{"name": "A", "components": [{"type": "Button", "fields": {"onClick": [)" +
           call + R"(]}}]}, {"name": "B", "components": [{"type": "Button"}]}]})";
}

struct BadInput {
    std::string name;    // the scene's file name, without .json
    std::string scene;   // its text
    std::string prefab;  // the text of prefabs/Extra.json, if the case needs one
    std::string place;   // the file and the place the message names
    std::string message;
};

std::vector<BadInput> Cases() {
    const std::string calls = "/objects/0/components/0/fields/onClick/0";
    return {
        // Numbers beyond a double.
        {"overflow", R"({"objects": [{"name": "A", "position": [0, 1e999, 0]}]})", "",
         "overflow.json:1:44", "number out of range: 1e999"},
        {"overflow_prefab", R"({"objects": [{"prefab": "Extra"}]})",
         "{\"name\": \"Extra\",\n \"scale\": [1, -1e400, 1]}", "prefabs/Extra.json:2:15",
         "number out of range: -1e400"},
        // Nesting: a value, objects' children, and inside a prefab.
        {"deep_value", R"({"comment": )" + Nest(100000) + R"(, "objects": []})", "",
         "deep_value.json:1:", "nest deeper than 256 levels"},
        {"deep_children", R"({"objects": [)" + Children(3000) + "]}", "",
         "deep_children.json:1:", "nest deeper than 256 levels"},
        {"deep_prefab", R"({"objects": [{"prefab": "Extra"}]})",
         R"({"name": "Extra", "children": [{"name": "C", "position": )" + Nest(5000) + "}]}",
         "prefabs/Extra.json:1:", "nest deeper than 256 levels"},
        // 2^64 - 1 would wrap to -1 in an int32 field.
        {"wide_int",
         R"({"objects": [{"name": "A", "components": [{"type": "LevelUnlocker", "fields": {"ID": 18446744073709551615}}]}]})",
         "", "wide_int.json: /objects/0/components/0/fields/ID",
         "expected a 32-bit integer, got 18446744073709551616"},
        // Calls checked against what their targets offer, once the whole file is built.
        {"call_unknown_op", Click(R"({"target": "B", "op": "Nope"})"), "",
         "call_unknown_op.json: " + calls + "/op",
         "object \"B\" has no component with operation \"Nope\""},
        {"call_unknown_type", Click(R"({"target": "B", "component": "Nothing", "op": "Click"})"),
         "", "call_unknown_type.json: " + calls + "/component",
         "unknown component type \"Nothing\""},
        {"call_missing_component",
         Click(R"({"target": "B", "component": "Text", "op": "SetText", "arg": "x"})"), "",
         "call_missing_component.json: " + calls + "/component", "object \"B\" has no Text"},
        {"call_op_of_another_type", Click(R"({"component": "Button", "op": "SetText"})"), "",
         "call_op_of_another_type.json: " + calls + "/op", "Button has no operation \"SetText\""},
        {"call_gameobject_op", Click(R"({"component": "GameObject", "op": "Destroy"})"), "",
         "call_gameobject_op.json: " + calls + "/op", "GameObject has no operation \"Destroy\""},
        {"call_in_prefab", R"({"objects": [{"prefab": "Extra"}]})",
         R"({"name": "Extra", "components": [{"type": "Button", "fields": {"onClick": [{"op": "Nope"}]}}]})",
         "prefabs/Extra.json: /components/0/fields/onClick/0/op",
         "has no component with operation \"Nope\""},
        {"call_null_target", Click(R"({"target": null, "op": "Click"})"), "",
         "call_null_target.json: " + calls + "/target", "a call needs a target"},
        // Arguments of the wrong kind for the operation.
        {"setactive_number", Click(R"({"target": "B", "op": "SetActive", "arg": 0})"), "",
         "setactive_number.json: " + calls + "/arg", "SetActive takes true or false, got 0"},
        {"setactive_text", Click(R"({"target": "B", "op": "SetActive", "arg": "false"})"), "",
         "setactive_text.json: " + calls + "/arg", "SetActive takes true or false, got \"false\""},
        {"bool_arg_number", Click(R"({"target": "B", "op": "SetInteractable", "arg": 1})"), "",
         "bool_arg_number.json: " + calls + "/arg", "SetInteractable takes true or false, got 1"},
        {"no_arg_given_one", Click(R"({"target": "B", "op": "Click", "arg": 1})"), "",
         "no_arg_given_one.json: " + calls + "/arg", "Click takes no argument, got 1"},
        {"int_arg_fraction",
         R"({"objects": [{"name": "A", "components": [{"type": "MobileInput"}, {"type": "Button", "fields": {"onClick": [{"op": "SetSteeringMode", "arg": 1.5}]}}]}]})",
         "", "int_arg_fraction.json: /objects/0/components/1/fields/onClick/0/arg",
         "SetSteeringMode takes a 32-bit integer, got 1.5"},
        {"int_arg_wide",
         R"({"objects": [{"name": "A", "components": [{"type": "MobileInput"}, {"type": "Button", "fields": {"onClick": [{"op": "SetSteeringMode", "arg": 18446744073709551615}]}}]}]})",
         "", "int_arg_wide.json: /objects/0/components/1/fields/onClick/0/arg",
         "SetSteeringMode takes a 32-bit integer"},
        {"object_arg_text",
         R"({"objects": [{"name": "A", "components": [{"type": "Button", "fields": {"onClick": [{"target": "B", "op": "SetDestination", "arg": "A"}]}}]}, {"name": "B", "components": [{"type": "NavMeshAgent"}]}]})",
         "", "object_arg_text.json: " + calls + "/arg",
         "SetDestination takes an object, {\"object\": reference}, got \"A\""},
        // Files a scene names stay inside the assets folder.
        {"include_absolute", R"({"include": ["/dev/zero"], "objects": []})", "",
         "include_absolute.json: /include/0", "relative to the scene's folder"},
        {"include_climbs_out", R"({"include": ["../../secret.json"], "objects": []})", "",
         "include_climbs_out.json: /include/0", "without \"..\""},
        {"prefab_climbs_out", R"({"objects": [{"prefab": "../scenes/include_absolute"}]})", "",
         "prefab_climbs_out.json: /objects/0", "a prefab is named as it is in assets/prefabs"},
    };
}

// Writes every case into an assets folder of its own: scenes/<name>.json in a build table, and
// for a case with a prefab, a folder of its own with that prefab.
class BadInputFiles : public ::testing::Test {
  protected:
    static fs::path Root() {
        return fs::temp_directory_path() / ("convoy_bad_input_" + std::to_string(getpid()));
    }
    static fs::path AssetsOf(const BadInput& c) {
        return Root() / (c.prefab.empty() ? std::string("shared") : c.name);
    }
    static void SetUpTestSuite() {
        fs::remove_all(Root());
        for (const BadInput& c : Cases()) {
            fs::path assets = AssetsOf(c);
            fs::create_directories(assets / "scenes");
            std::ofstream(assets / "scenes" / (c.name + ".json")) << c.scene;
            if (!c.prefab.empty()) {
                fs::create_directories(assets / "prefabs");
                std::ofstream(assets / "prefabs" / "Extra.json") << c.prefab;
            }
        }
        // One build table per folder, its cases in order.
        std::vector<std::string> shared;
        for (const BadInput& c : Cases()) {
            if (c.prefab.empty()) {
                shared.push_back(c.name);
                continue;
            }
            std::ofstream(AssetsOf(c) / "scenes" / "build.json")
                << R"({"scenes": [{"index": 0, "file": ")" << c.name << R"(.json"}]})";
        }
        std::ofstream build(Root() / "shared" / "scenes" / "build.json");
        build << R"({"scenes": [)";
        for (size_t i = 0; i < shared.size(); ++i)
            build << (i ? ", " : "") << R"({"index": )" << i << R"(, "file": ")" << shared[i]
                  << R"(.json"})";
        build << "]}";
    }
    static void TearDownTestSuite() { fs::remove_all(Root()); }
    static int IndexOf(const BadInput& c) {
        if (!c.prefab.empty()) return 0;
        int i = 0;
        for (const BadInput& o : Cases()) {
            if (o.name == c.name) return i;
            if (o.prefab.empty()) ++i;
        }
        return -1;
    }
};

TEST_F(BadInputFiles, TheLoaderRefusesEachNamingTheFileAndThePlace) {
    for (const BadInput& c : Cases()) {
        SCOPED_TRACE(c.name);
        Engine engine;
        Assets::SetRoots({AssetsOf(c).string()});
        std::string error;
        EXPECT_FALSE(engine.scenes().LoadFileNow(
            (AssetsOf(c) / "scenes" / (c.name + ".json")).string(), &error));
        EXPECT_THAT(error, HasSubstr(c.place));
        EXPECT_THAT(error, HasSubstr(c.message));
        EXPECT_TRUE(engine.LiveObjects().empty());
        Assets::SetRoots({});
    }
}

TEST_F(BadInputFiles, ConvoySimExitsWithOneAndTheMessage) {
    const char* env = std::getenv("CONVOY_SIM");
    const std::string sim = env && *env ? env : CONVOY_BINARY_DIR "/convoy-sim";
    for (const BadInput& c : Cases()) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> argv{sim,
                                            "--data-dir",
                                            (Root() / "data").string(),
                                            "--assets",
                                            AssetsOf(c).string(),
                                            "--scene",
                                            std::to_string(IndexOf(c)),
                                            "--seconds",
                                            "1",
                                            "--transcript",
                                            "-"};
        const support::Output r = support::Command(argv).Capture(Root());
        ASSERT_TRUE(r.code >= 0 && r.code < 128) << "convoy-sim died (" << r.code << ")";
        EXPECT_EQ(r.code, 1);
        EXPECT_THAT(r.err, HasSubstr(c.place));
        EXPECT_THAT(r.err, HasSubstr(c.message));
        EXPECT_THAT(r.out, ::testing::Not(HasSubstr("scene_loaded")));
    }
}

// Calls that can run load and run: targets further down the file, in a prefab instance (the
// component comes from the prefab), and each kind of argument in its own form.
TEST(GoodCalls, LoadAndRun) {
    Engine engine;
    Assets::SetRoots({test::Fixture("assets")});
    const fs::path file =
        fs::temp_directory_path() / ("convoy_good_calls_" + std::to_string(getpid()) + ".json");
    std::ofstream(file) << R"({"objects": [
      {"name": "A", "components": [{"type": "Button", "fields": {"onClick": [
        {"target": "B", "op": "SetActive", "arg": false},
        {"target": "Crate/Lid", "op": "Bump", "arg": 4},
        {"target": "C", "component": "Text", "op": "SetText", "arg": "hi"},
        {"target": "C", "op": "SetFillAmount", "arg": 0.5},
        {"target": "C", "op": "SetSteeringMode", "arg": 2},
        {"target": "C", "op": "SetInteractable", "arg": false}]}}]},
      {"name": "B"},
      {"name": "Switch", "components": [{"type": "Toggle", "fields": {"isOn": true,
        "onValueChanged": [{"target": "D", "op": "SetActive"}]}}]},
      {"name": "D"},
      {"prefab": "TestCrate", "name": "Crate"},
      {"name": "C", "components": [{"type": "Text"}, {"type": "Image"}, {"type": "Button"},
                                   {"type": "MobileInput"}]}]})";
    std::string error;
    ASSERT_TRUE(engine.scenes().LoadFileNow(file.string(), &error)) << error;
    fs::remove(file);
    Assets::SetRoots({});
    engine.Frame(0.02);
    test::LogCapture log;
    GameObject* b = GameObject::Find("B");
    ASSERT_TRUE(b);
    ASSERT_TRUE(Registry::CallOn(*GameObject::Find("A"), "Button", "Click", {}, &error)) << error;
    EXPECT_EQ(log.Count({"error"}), 0) << log.All();
    EXPECT_FALSE(b->activeSelf());
    GameObject* c = GameObject::Find("C");
    Data have;
    for (auto [type, field, want] :
         {std::tuple<const char*, const char*, Data>{"Text", "text", Data("hi")},
          {"Image", "fillAmount", Data(0.5f)},
          {"Button", "interactable", Data(false)}}) {
        ASSERT_TRUE(Registry::GetField(*c->GetComponent(type), field, &have)) << field;
        EXPECT_EQ(have, want) << field;
    }
    ASSERT_TRUE(Registry::GetField(*GameObject::Find("Crate/Lid")->GetComponent("TestLinker"),
                                   "count", &have));
    EXPECT_EQ(have, Data(11));  // 7 from the prefab, and 4

    // A call with no argument of its own takes the toggle's new state.
    GameObject* d = GameObject::Find("D");
    ASSERT_TRUE(d);
    ASSERT_TRUE(Registry::CallOn(*GameObject::Find("Switch"), "Toggle", "Click", {}, &error))
        << error;
    EXPECT_FALSE(d->activeSelf());
    EXPECT_EQ(log.Count({"error"}), 0) << log.All();
}

}  // namespace
}  // namespace convoy
