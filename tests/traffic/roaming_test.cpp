#include "traffic/roaming.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "career/advance_ai_character.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/physics/physics.h"

namespace convoy {
namespace {

constexpr double kStep = 0.02;

// tests/fixtures/traffic/roaming.json: path points P1 - P2 - P3, the presence volume off the path.
class RoamingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Assets::SetRoots({CONVOY_SOURCE_DIR "/assets"});
        std::string error;
        ASSERT_TRUE(engine.scenes().LoadFileNow(
            CONVOY_SOURCE_DIR "/tests/fixtures/traffic/roaming.json", &error))
            << error;
        presence = GameObject::Find("PresenseAlert");
        people = GameObject::Find("People");
        ASSERT_TRUE(presence && people);
        engine.Frame(kStep);
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kStep) engine.Frame(kStep);
    }
    Engine engine;
    GameObject *presence = nullptr, *people = nullptr;
};

TEST_F(RoamingTest, ThePresenceMakesAPersonAtEachPathNodeItReachesWhoGoesWhenLeftBehind) {
    EXPECT_TRUE(people->transform().children().empty());
    presence->transform().SetPosition({0, 0.5f, 0});  // reaches P1 only
    Run(kStep);
    ASSERT_EQ(people->transform().children().size(), 1u);
    GameObject* person = &people->transform().children()[0]->gameObject();
    EXPECT_EQ(presence->GetComponent<PresenseAlert>()->bam.get(), person);
    auto* walker = person->GetComponent<AdvanceAICharacter>();
    ASSERT_NE(walker, nullptr);
    EXPECT_TRUE(walker->DestroyIfPlayerAway);
    EXPECT_FALSE(walker->HasReached);
    EXPECT_EQ(walker->NextPoint.get(), &GameObject::Find("Path/P1")->transform());
    EXPECT_LT(std::hypot(person->transform().position().x, person->transform().position().z), 0.01f)
        << "made at P1";
    // It walks the path from there.
    Run(2);
    EXPECT_GT(person->transform().position().x, 1.5f);
    EXPECT_FALSE(walker->HasReached);
    // The presence moves on: the person, out of it, removes itself.
    Ref<GameObject> ref = person;
    presence->transform().SetPosition({0, 0.5f, 60});
    Run(kStep * 3);
    EXPECT_FALSE(ref);
}

TEST_F(RoamingTest, APathPointSendsAPersonOnOrBackAtRandomAndTurnsThemToIt) {
    GameObject* p1 = GameObject::Find("Path/P1");
    GameObject* p3 = GameObject::Find("Path/P3");
    auto* p2 = GameObject::Find("Path/P2")->GetComponent<MovePoint>();
    GameObject* tmpl = nullptr;
    for (GameObject* go : Engine::Current().LiveObjects())
        if (go->name == "Roamer") tmpl = go;
    ASSERT_NE(tmpl, nullptr);
    GameObject* person = Instantiate(tmpl, {12, 0, 0}, Quaternion::identity(), nullptr);
    auto* walker = person->GetComponent<AdvanceAICharacter>();
    Collider* body = person->GetComponent<Collider>();
    std::set<Transform*> sent;
    for (int i = 0; i < 40; ++i) {
        p2->OnTriggerEnter(*body);
        Transform* to = walker->NextPoint.get();
        ASSERT_TRUE(to == &p1->transform() || to == &p3->transform());
        const Vector3 dir = (to->position() - person->transform().position());
        EXPECT_GT(
            Vector3::Dot(person->transform().forward(), Vector3(dir.x, 0, dir.z).normalized()),
            0.99f);
        sent.insert(to);
    }
    EXPECT_EQ(sent.size(), 2u) << "both ways, at even odds";
    // Only people: an untagged one, or a trigger, is not sent anywhere.
    walker->NextPoint = nullptr;
    person->tag = "Untagged";
    p2->OnTriggerEnter(*body);
    EXPECT_FALSE(walker->NextPoint);
    person->tag = "CareerAICharacter";
    body->isTrigger = true;
    p2->OnTriggerEnter(*body);
    EXPECT_FALSE(walker->NextPoint);
    body->isTrigger = false;
    p2->OnTriggerEnter(*body);
    EXPECT_TRUE(walker->NextPoint) << "a tag that holds \"AICharacter\"";
}

}  // namespace
}  // namespace convoy
