// The minimap of scene 1 as the game ships it: what its camera and the driving camera draw of
// the blips the radars put on the stops, the headquarters and the truck.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "navigation/radar.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/graphics/camera.h"
#include "platform/prefs/player_prefs.h"
#include "support/asset_roots.h"
#include "support/world.h"

namespace convoy {
namespace {

using support::Get;
using support::Obj;

constexpr double kFrame = 1.0 / 60;

class Minimap : public ::testing::Test {
  protected:
    void SetUp() override {
        PlayerPrefs::UseMemory();
        PlayerPrefs::SetInt("LevelNumber", 1);
        std::string err;
        ASSERT_TRUE(engine.scenes().LoadBuildTable(&err)) << err;
        ASSERT_TRUE(engine.scenes().LoadNow(1, &err)) << err;
        for (int i = 0; i < 3; ++i) engine.Frame(kFrame);
        map = Get<Camera>("Minimap/Minimap Camera");
        driving = Get<Camera>("Main Camera");
        ASSERT_TRUE(map && driving);
        radars = Obj("Minimap/Radar")->GetComponents<Radar>();
        ASSERT_EQ(radars.size(), 3u);
    }
    // Which camera draws a blip: it is live in the scene and its sprite's layer is in the mask.
    static bool Draws(const Camera* cam, const ObjectRef& blip) {
        if (!blip || !blip->activeInHierarchy()) return false;
        Transform* sprite = blip->transform().Find("radarSprite");
        return sprite && cam->cullingMask.Contains(sprite->gameObject().layer);
    }
    Engine engine;
    Camera* map = nullptr;
    Camera* driving = nullptr;
    std::vector<Radar*> radars;

  private:
    support::AssetRoots roots_{{CONVOY_SOURCE_DIR "/assets"}};
};

TEST_F(Minimap, ShowsTheLiveStopsNearOrOnTheRimAndNeverInTheDrivingView) {
    Radar* stops = radars[0];
    Radar* player = radars[2];
    ASSERT_EQ(stops->trackedObjects[0].get(), Obj("Campaign/Pick Up Points/Level1 PickUp"));
    ASSERT_EQ(stops->trackedObjects[3].get(), Obj("Campaign/End Points/Level1 DropOff"));
    Vector3 centre = Obj("Minimap/Radar")->transform().position();
    GameObject* truck = Obj("Campaign/Big Rig");
    EXPECT_LT(Vector3::Distance({centre.x, 0, centre.z}, {truck->transform().position().x, 0,
                                                          truck->transform().position().z}),
              0.01f);

    // The truck's own blip, and the pick-up 75 m ahead on the rim of the 50 m range.
    EXPECT_TRUE(Draws(map, player->radarObjects[0]));
    EXPECT_FALSE(Draws(map, player->borderObjects[0]));
    EXPECT_FALSE(Draws(map, stops->radarObjects[0]));
    ASSERT_TRUE(Draws(map, stops->borderObjects[0]));
    EXPECT_NEAR(Vector3::Distance(stops->borderObjects[0]->transform().position(), centre), 50,
                1e-3);
    // Stops that are off show nothing; the templates are drawn by no camera.
    EXPECT_FALSE(Draws(map, stops->radarObjects[3]) || Draws(map, stops->borderObjects[3]));
    for (const char* t : {"Minimap/Blips/Stop", "Minimap/Blips/Base", "Minimap/Blips/Player"}) {
        ObjectRef tmpl = Obj(t);
        EXPECT_FALSE(Draws(map, tmpl) || Draws(driving, tmpl)) << t;
    }

    // Up to the pick-up: its own blip replaces the rim one.
    Vector3 stop = Obj("Campaign/Pick Up Points/Level1 PickUp")->transform().position();
    truck->transform().SetPosition({stop.x, truck->transform().position().y, stop.z - 30});
    for (int i = 0; i < 3; ++i) engine.Frame(kFrame);
    EXPECT_TRUE(Draws(map, stops->radarObjects[0]));
    EXPECT_FALSE(Draws(map, stops->borderObjects[0]));

    // The driving camera draws none of the blips, near or on the rim.
    for (Radar* r : radars)
        for (size_t i = 0; i < r->radarObjects.size(); ++i) {
            EXPECT_FALSE(Draws(driving, r->radarObjects[i]));
            EXPECT_FALSE(Draws(driving, r->borderObjects[i]));
        }
}

}  // namespace
}  // namespace convoy
