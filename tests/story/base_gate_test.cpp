// Scene 1's base gate as the game ships it: the bar stops a truck until the entry lifts it.
#include <algorithm>

#include "navigation/check_point_nav.h"
#include "platform/graphics/camera.h"
#include "platform/graphics/matrix.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/graphics/primitive_mesh.h"
#include "platform/physics/physics.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/vehicle/vehicle.h"
#include "story/entry_point.h"
#include "story_scene.h"

namespace convoy::testing {
namespace {

// The box round everything the driving camera sees of `root` (its active renderers and its
// children's, on the layers `camera` draws), in world space, leaving out the subtree `skip`.
struct Box3 {
    Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    bool Overlaps(const Box3& o) const {
        for (int k = 0; k < 3; ++k)
            if (hi[k] <= o.lo[k] || o.hi[k] <= lo[k]) return false;
        return true;
    }
};
Box3 Drawn(GameObject* root, const Camera& camera, const std::string& skip = "") {
    Box3 b;
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>()) {
        if (!r->enabled() || !camera.cullingMask.Contains(r->gameObject().layer)) continue;
        if (!skip.empty() && r->gameObject().Path().find(skip) != std::string::npos) continue;
        const Transform& t = r->gameObject().transform();
        Matrix4x4 model = Matrix4x4::TRS(t.position(), t.rotation(), t.lossyScale()) *
                          Matrix4x4::TRS(r->offset, Quaternion::Euler(r->rotationOffset), r->size);
        for (const auto& v : PrimitiveMeshData(r->mesh).vertices) {
            Vector3 p = model.MultiplyPoint3x4(v.position);
            for (int k = 0; k < 3; ++k) {
                b.lo[k] = std::min(b.lo[k], p[k]);
                b.hi[k] = std::max(b.hi[k], p[k]);
            }
        }
    }
    return b;
}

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

// Pushing at the closed bar and going through as it rises, the drawn truck (its canvas roof,
// not only its collider) never meets the drawn bar.
TEST_F(BaseGate, TheRisingBarNeverCutsThroughTheTruck) {
    LoadLevel(2);
    GameObject* bar = Obj("World/Army Base/Gate/Bar");
    const Camera& camera = *Get<Camera>("Main Camera");
    int touching = 0, underBar = 0;
    for (double t = 0; t < 14; t += kFrame) {
        input->accelerator = 1;
        input->steering = 0;
        Frame();
        Box3 truckBox = Drawn(truck, camera, "/Arrow"), barBox = Drawn(bar, camera);
        if (truckBox.lo.z < barBox.hi.z && barBox.lo.z < truckBox.hi.z) ++underBar;
        if (truckBox.Overlaps(barBox)) ++touching;
    }
    EXPECT_GT(underBar, 10);  // it did drive under the bar
    EXPECT_GT(truck->transform().position().z, 10.0f);
    EXPECT_EQ(touching, 0) << "frames the bar is drawn inside the truck";
}

}  // namespace
}  // namespace convoy::testing
