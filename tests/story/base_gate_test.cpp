// Scene 1's base gate as the game ships it: the bar stops a truck until the entry lifts it.
#include "navigation/check_point_nav.h"
#include "platform/physics/physics.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/vehicle/vehicle.h"
#include "story/entry_point.h"
#include "story_scene.h"

namespace convoy::testing {
namespace {

class BaseGate : public StoryScene {
  protected:
    void SetUp() override {
        StoryScene::SetUp();
        Assets::SetRoots({CONVOY_SOURCE_DIR "/assets", CONVOY_BINARY_DIR "/assets"});
        std::string err;
        ASSERT_TRUE(engine.scenes().LoadBuildTable(&err)) << err;
    }
    void LoadLevel(int level) {
        PlayerPrefs::SetInt("LevelNumber", level);
        std::string err;
        ASSERT_TRUE(engine.scenes().LoadNow(1, &err)) << err;
        Frame();
        truck = Obj("Campaign/Big Rig");
        input = Get<MobileInput>("Canvas");
        // Read the briefing, press its OK.
        GameObject* ok = Obj("Campaign/Story UI/ObjectivePanel/OK");
        ASSERT_TRUE(RunUntil([&] { return ok->GetComponent<Image>()->enabled(); }, 10));
        ASSERT_TRUE(ok->GetComponent<Button>()->Click());
    }
    // Full throttle for a while. The truck's front end along z at the end, and the farthest it
    // got while the bar was still down across the truck's height.
    struct Run {
        float front, frontWhileClosed;
        bool entryCheckedIn;  // seen while the entry lived (it removes itself after its sequence)
    };
    Run Drive(double seconds, const Ref<EntryPoint>& entry) {
        GameObject* bar = Obj("World/Army Base/Gate/Bar");
        Run r{0, -1e9f, false};
        for (double t = 0; t < seconds; t += kFrame) {
            input->accelerator = 1;
            input->steering = 0;
            Frame();
            r.front = truck->transform().position().z + 4.4f;
            if (bar->transform().position().y < 3.3f)
                r.frontWhileClosed = std::max(r.frontWhileClosed, r.front);
            if (entry && entry->checkedIn) r.entryCheckedIn = true;
        }
        input->Reset();
        return r;
    }
    GameObject* truck = nullptr;
    MobileInput* input = nullptr;
};

TEST_F(BaseGate, TheBarStopsTheTruckUntilTheEntryLiftsIt) {
    LoadLevel(2);
    Ref<EntryPoint> entry(Get<EntryPoint>("Campaign/Base Gate/Entry"));
    ASSERT_TRUE(entry);
    // Flat out at the closed bar, and on pushing: the bar holds the truck at the gate line
    // until the entry, which sees it standing there, has lifted it clear of the roof.
    Run r = Drive(12, entry);
    EXPECT_LT(r.frontWhileClosed, 0.3f);
    EXPECT_GT(r.frontWhileClosed, -1.0f);  // it did get to the bar
    EXPECT_TRUE(r.entryCheckedIn);
    EXPECT_GT(Obj("World/Army Base/Gate/Bar")->transform().position().y, 3.5f);
    EXPECT_GT(r.front, 10.0f);  // and then through the gate into the base
}

}  // namespace
}  // namespace convoy::testing
