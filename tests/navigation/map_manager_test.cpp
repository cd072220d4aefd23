#include "navigation/map_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/input/input.h"
#include "platform/ui/text.h"

namespace convoy {
namespace {

constexpr double kDt = 0.02;

// Pins 6 m apart along x, linked left to right; the marker walks 3 m/s, so a leg takes 2 s.
class MapTest : public ::testing::Test {
  protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
    void MakeMap(std::initializer_list<bool> automatic) {
        for (bool a : automatic) {
            GameObject* go = GameObject::Create("Pin " + std::to_string(pins.size()));
            go->transform().SetPosition({6.0f * float(pins.size()), 0, 0});
            go->AddComponent<MeshRenderer>();
            Pin* p = go->AddComponent<Pin>();
            p->IsAutomatic = a;
            p->SceneToLoad = "Level" + std::to_string(pins.size() + 1);
            if (!pins.empty()) {
                p->LeftPin = pins.back();
                pins.back()->RightPin = p;
            }
            pins.push_back(p);
        }
        marker = GameObject::Create("Marker")->AddComponent<Character>();
        GameObject* m = GameObject::Create("Map");
        label = GameObject::Create("Selected")->AddComponent<Text>();
        map = m->AddComponent<MapManager>();
        map->Character = marker;
        map->StartPin = pins[0];
        map->SelectedLevelText = label;
        engine.Frame(kDt);
    }
    // Releases the keys on the coming frame (they were held for one frame before).
    void Release(std::initializer_list<KeyCode> keys) {
        for (KeyCode k : keys) Input::SetKey(k, true);
        engine.Frame(kDt);
        for (KeyCode k : keys) Input::SetKey(k, false);
        engine.Frame(kDt);
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds; t += kDt) engine.Frame(kDt);
    }
    float X() const { return marker->transform().position().x; }
    Engine engine;
    std::vector<Pin*> pins;
    Character* marker = nullptr;
    MapManager* map = nullptr;
    Text* label = nullptr;
};

TEST_F(MapTest, TheMarkerStartsOnTheStartPinAndWalksThroughAnAutomaticPin) {
    MakeMap({false, true, false});
    EXPECT_EQ(marker->CurrentPin(), pins[0]);
    EXPECT_FALSE(marker->IsMoving());
    EXPECT_EQ(label->text, "Current Level: Level1");
    // B's way on for a marker from A: its left pin is A, so its right pin, C.
    EXPECT_EQ(pins[1]->GetNextPin(pins[0], nullptr), pins[2]);

    Release({KeyCode::RightArrow});
    EXPECT_TRUE(marker->IsMoving());
    Run(2.2);  // at B, not stopping there
    EXPECT_TRUE(marker->IsMoving());
    EXPECT_EQ(marker->CurrentPin(), pins[0]);
    EXPECT_GT(X(), 6.0f);
    EXPECT_EQ(marker->PreviousPin.get(), pins[1]);
    Run(2.2);
    EXPECT_FALSE(marker->IsMoving());
    EXPECT_EQ(marker->CurrentPin(), pins[2]);
    EXPECT_FLOAT_EQ(X(), 12.0f);
    EXPECT_EQ(label->text, "Current Level: Level3");

    // And back: B's left pin is neither where the marker set off (C) nor came from (B).
    Release({KeyCode::LeftArrow});
    Run(4.5);
    EXPECT_EQ(marker->CurrentPin(), pins[0]);
    EXPECT_FLOAT_EQ(X(), 0.0f);
}

TEST_F(MapTest, BothKeysAtOnceGoBackAndKeysWhileMovingAreIgnored) {
    MakeMap({false, false, false});
    marker->SetCurrentPin(pins[1]);
    Release({KeyCode::LeftArrow, KeyCode::RightArrow});
    EXPECT_EQ(marker->_targetPin.get(), pins[0]);
    Release({KeyCode::RightArrow});  // on the way: ignored
    EXPECT_EQ(marker->_targetPin.get(), pins[0]);
    Run(2.5);
    EXPECT_EQ(marker->CurrentPin(), pins[0]);
    EXPECT_FLOAT_EQ(X(), 0.0f);
    // No pin to the left: nothing happens.
    Release({KeyCode::LeftArrow});
    EXPECT_FALSE(marker->IsMoving());
    EXPECT_EQ(marker->CurrentPin(), pins[0]);
}

TEST_F(MapTest, AnAutomaticPinAtTheEndOfTheLineIsStoppedAt) {
    MakeMap({false, true});
    Release({KeyCode::RightArrow});
    Run(2.5);
    EXPECT_FALSE(marker->IsMoving());
    EXPECT_EQ(marker->CurrentPin(), pins[1]);
    Release({KeyCode::LeftArrow});
    EXPECT_TRUE(marker->IsMoving());
}

TEST_F(MapTest, PinsAnswerForTheirTwoSidesOnly) {
    MakeMap({false, false, false});
    EXPECT_EQ(pins[1]->GetPinInDirection(DirectionOf::Previous), pins[0]);
    EXPECT_EQ(pins[1]->GetPinInDirection(DirectionOf::Next), pins[2]);
    EXPECT_EQ(pins[2]->GetPinInDirection(DirectionOf::Next), nullptr);
    EXPECT_THROW(pins[1]->GetPinInDirection(DirectionOf(2)), std::out_of_range);
    // GetNextPin: left unless that is the pin set off from or the one came from.
    EXPECT_EQ(pins[1]->GetNextPin(pins[2], nullptr), pins[0]);
    EXPECT_EQ(pins[1]->GetNextPin(pins[2], pins[0]), pins[2]);
    EXPECT_EQ(pins[0]->GetNextPin(nullptr, nullptr), pins[1]);
}

TEST(MapIconTest, AHiddenPinSwitchesItsIconOff) {
    Engine engine;
    GameObject* go = GameObject::Create("Pin");
    auto* icon = go->AddComponent<MeshRenderer>();
    go->AddComponent<Pin>()->HideIcon = true;
    GameObject* shown = GameObject::Create("Shown");
    auto* shownIcon = shown->AddComponent<MeshRenderer>();
    shown->AddComponent<Pin>();
    engine.Frame(kDt);
    EXPECT_FALSE(icon->enabled());
    EXPECT_TRUE(shownIcon->enabled());
}

}  // namespace
}  // namespace convoy
