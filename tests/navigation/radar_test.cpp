#include "navigation/radar.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"

namespace convoy {
namespace {

constexpr double kDt = 0.02;
constexpr float kRange = 50;

class RadarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        radarLayer = LayerMask::NameToLayer("Radar");
        hidden = LayerMask::NameToLayer("Invisible");
        blip = GameObject::Create("Blip");
        GameObject::Create("radarSprite", &blip->transform());
        GameObject* owner = GameObject::Create("Truck");
        owner->transform().SetPosition({10, 0, -5});
        radar = owner->AddComponent<Radar>();
        radar->radarPrefab = blip;
        radar->switchDistance = kRange;
    }
    GameObject* Track(const Vector3& offset) {
        GameObject* go =
            GameObject::Create("Tracked " + std::to_string(radar->trackedObjects.size()));
        go->transform().SetPosition(radar->transform().position() + offset);
        radar->trackedObjects.emplace_back(go);
        return go;
    }
    static int LayerOf(GameObject* blipObject, bool sprite) {
        if (!sprite) return blipObject->layer;
        return blipObject->transform().Find("radarSprite")->gameObject().layer;
    }
    // Blip i is shown (and its edge blip hidden), both sprites included.
    void ExpectNear(size_t i) {
        for (bool sprite : {false, true}) {
            EXPECT_EQ(LayerOf(radar->radarObjects[i].get(), sprite), radarLayer) << i;
            EXPECT_EQ(LayerOf(radar->borderObjects[i].get(), sprite), hidden) << i;
        }
    }
    void ExpectFar(size_t i) {
        for (bool sprite : {false, true}) {
            EXPECT_EQ(LayerOf(radar->radarObjects[i].get(), sprite), hidden) << i;
            EXPECT_EQ(LayerOf(radar->borderObjects[i].get(), sprite), radarLayer) << i;
        }
    }
    Vector3 EdgeOffset(size_t i) const {
        return radar->borderObjects[i]->transform().position() - radar->transform().position();
    }
    Engine engine;
    GameObject* blip = nullptr;
    Radar* radar = nullptr;
    int radarLayer = 0, hidden = 0;
};

TEST_F(RadarTest, AnObjectAtExactlyTheRangeIsANormalBlipAndOneJustBeyondSitsOnTheEdge) {
    Track({kRange, 0, 0});
    Track({0, 0, -(kRange + 0.001f)});
    Track({0, 30, 40});  // 50 m away, up and ahead
    Track({-3, 0, 4});
    engine.Frame(kDt);

    ASSERT_EQ(radar->radarObjects.size(), 4u);
    ASSERT_EQ(radar->borderObjects.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        // Both copies ride on their object, where it stands, unturned.
        GameObject* tracked = radar->trackedObjects[i].get();
        EXPECT_EQ(radar->radarObjects[i]->transform().parent(), &tracked->transform());
        EXPECT_EQ(radar->borderObjects[i]->transform().parent(), &tracked->transform());
        EXPECT_LT(Vector3::Distance(radar->radarObjects[i]->transform().position(),
                                    tracked->transform().position()),
                  1e-4f);
    }
    ExpectNear(0);
    ExpectNear(2);
    ExpectNear(3);
    ExpectFar(1);
    Vector3 edge = EdgeOffset(1);
    EXPECT_NEAR(edge.x, 0, 1e-3);
    EXPECT_NEAR(edge.z, -kRange, 1e-3);

    // Moved 30 m farther along the same line: blip hidden, the edge blip on the rim towards it.
    GameObject* far = radar->trackedObjects[2].get();
    far->transform().SetPosition(radar->transform().position() + Vector3{0, 48, 64});
    engine.Frame(kDt);
    ExpectFar(2);
    edge = EdgeOffset(2);
    EXPECT_NEAR(edge.magnitude(), kRange, 1e-3);
    EXPECT_NEAR(edge.y, 30, 1e-3);
    EXPECT_NEAR(edge.z, 40, 1e-3);

    // And back within range: the normal blip again.
    far->transform().SetPosition(radar->transform().position() + Vector3{0, 3, 4});
    engine.Frame(kDt);
    ExpectNear(2);
}

TEST_F(RadarTest, TheHelpPointAimsTheEdgeBlipAndTheRadarCarriesOnWhenAnObjectIsGone) {
    GameObject* help = GameObject::Create("Help", &radar->transform());
    radar->helpTransform = &help->transform();
    GameObject* gone = Track({0, 0, 80});
    Track({60, 0, 0});
    engine.Frame(kDt);
    ExpectFar(1);
    EXPECT_NEAR(help->transform().forward().x, 1, 1e-4);
    Vector3 edge = EdgeOffset(1);
    EXPECT_NEAR(edge.x, kRange, 1e-3);
    EXPECT_NEAR(edge.z, 0, 1e-3);

    Destroy(gone);
    engine.Frame(kDt);
    EXPECT_FALSE(radar->radarObjects[0]);
    radar->trackedObjects[1]->transform().SetPosition(radar->transform().position() +
                                                      Vector3{1, 0, 1});
    engine.Frame(kDt);
    ExpectNear(1);
}

TEST_F(RadarTest, WithNothingTrackedItMakesNoBlips) {
    size_t before = Engine::Current().LiveObjects().size();
    for (int i = 0; i < 3; ++i) engine.Frame(kDt);
    EXPECT_TRUE(radar->radarObjects.empty());
    EXPECT_TRUE(radar->borderObjects.empty());
    EXPECT_EQ(Engine::Current().LiveObjects().size(), before);
}

}  // namespace
}  // namespace convoy
