// Scenes in parts: a scene file's own roots come first, then each included part's roots in
// include order; paths and ids reach across the parts; a fault in a part names the part file and
// the place, and nothing of the scene is left built.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_test_support.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/scene_file.h"
#include "platform/core/scene_manager.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace convoy {
namespace {

// Holds references to other objects, and counts its live instances.
struct TestPartLinks : Behaviour {
    static int& Live() {
        static int live = 0;
        return live;
    }
    TestPartLinks() { ++Live(); }
    ~TestPartLinks() override { --Live(); }
    std::vector<ObjectRef> links;
};
CONVOY_COMPONENT(TestPartLinks) {
    t.field("links", &TestPartLinks::links);
}

std::string Parts(const std::string& file) {
    return test::Fixture("parts/" + file);
}

std::vector<std::string> LinkNames(const char* path) {
    GameObject* go = GameObject::Find(path);
    std::vector<std::string> names;
    if (!go || !go->GetComponent<TestPartLinks>()) return {"<no " + std::string(path) + ">"};
    for (const ObjectRef& r : go->GetComponent<TestPartLinks>()->links)
        names.push_back(r ? r->name : "<empty>");
    return names;
}

class SceneParts : public ::testing::Test {
  protected:
    Engine engine;
};

TEST_F(SceneParts, OwnRootsThenEachPartsRootsAndReferencesReachAcross) {
    std::string error;
    auto pending = SceneFile::Build(Parts("scene.json"), &error);
    ASSERT_NE(pending, nullptr) << error;
    std::vector<std::string> order;
    for (GameObject* root : pending->roots) order.push_back(root->name);
    EXPECT_THAT(order, ElementsAre("Own", "Own Too", "Town", "Town Hall", "Base"));
    pending.reset();

    ASSERT_TRUE(engine.scenes().LoadFileNow(Parts("scene.json"), &error)) << error;
    // The scene file into a later part (path and id), a part back into the scene file and
    // forward into the next part, the last part back into the first.
    EXPECT_THAT(LinkNames("Own"), ElementsAre("Base", "Gate"));
    EXPECT_THAT(LinkNames("Town"), ElementsAre("Gate", "Gate", "Own", "Own Too", "Town"));
    EXPECT_THAT(LinkNames("Base/Gate"), ElementsAre("Town Hall"));
}

struct PartFault {
    const char* file;
    const char* place;    // the file at fault and the JSON path (or line:column)
    const char* message;  // what is wrong
};

class ScenePartFaults : public SceneParts, public ::testing::WithParamInterface<PartFault> {};

TEST_P(ScenePartFaults, NameThePartAndThePlaceAndBuildNothing) {
    const PartFault& c = GetParam();
    const std::string path = Parts(std::string("faults/") + c.file);
    std::string error;
    EXPECT_EQ(SceneFile::Build(path, &error), nullptr);
    EXPECT_THAT(error, HasSubstr(c.place));
    EXPECT_THAT(error, HasSubstr(c.message));
    EXPECT_EQ(TestPartLinks::Live(), 0) << "a failed build left objects behind";

    error.clear();
    EXPECT_FALSE(engine.scenes().LoadFileNow(path, &error));
    EXPECT_THAT(error, HasSubstr(c.place));
    EXPECT_TRUE(engine.LiveObjects().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, ScenePartFaults,
    ::testing::Values(
        PartFault{"bad_field.json", "bad_field/town.json: /objects/0/components/0/fields/bogus",
                  "unknown field \"bogus\" of TestPartLinks"},
        PartFault{"unresolved.json", "unresolved/town.json: /objects/0/components/0/fields/links/1",
                  "\"Nowhere/Gate\" does not resolve"},
        PartFault{"malformed.json", "malformed/town.json:3:21:", "malformed JSON"},
        PartFault{"missing_part.json", "missing_part.json: /include/1", "cannot read the part"},
        PartFault{"shared_id.json", "shared_id/town.json: /objects/0/id",
                  "id used twice: x (also in"},
        PartFault{"nested.json", "nested/town.json: /include", "a part cannot include parts"},
        PartFault{"part_key.json", "part_key/town.json: /name", "unknown key (objects, comment)"},
        PartFault{"twice.json", "twice.json: /include/1", "included twice"},
        PartFault{"not_a_list.json", "not_a_list.json: /include", "expected a list of part files"}),
    [](const auto& info) {
        std::string n = info.param.file;
        return n.substr(0, n.find('.'));
    });

}  // namespace
}  // namespace convoy
