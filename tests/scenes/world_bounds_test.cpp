// Every scene holds its player in the drawn world: what is drawn as ground or road has a collider
// under it, solid walls close the ground round the player's start, and a fall guard stands by;
// on level 1 the truck driven flat out from its start stays on the ground and inside the walls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/script_runner.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/scene_manager.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/physics/physics.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/text.h"
#include "support/asset_roots.h"
#include "support/world.h"
#include "transport/fall_guard.h"

namespace convoy {
namespace {

using support::Obj;

constexpr double kFrame = 1.0 / 60;

class WorldBounds : public ::testing::Test {
  protected:
    void SetUp() override {
        PlayerPrefs::UseMemory();
        std::string err;
        ASSERT_TRUE(engine.scenes().LoadBuildTable(&err)) << err;
    }
    void Load(int index) {
        std::string err;
        ASSERT_TRUE(engine.scenes().LoadNow(index, &err)) << err;
        engine.Frame(kFrame);
        Physics::SyncTransforms();
    }
    Engine engine;

  private:
    support::AssetRoots roots_{{CONVOY_SOURCE_DIR "/assets"}};
};

// The top face of a drawn ground or road surface, in world space: `n` x `n` points over it.
struct Surface {
    GameObject* object = nullptr;
    std::vector<Vector3> points;
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;  // its extent on the ground
    Vector3 centre;
};

std::vector<Surface> GroundSurfaces(int n) {
    const int ground = LayerMask::NameToLayer("Ground"), road = LayerMask::NameToLayer("Road");
    std::vector<Surface> out;
    for (GameObject* go : Engine::Current().LiveObjects()) {
        if (!go->activeInHierarchy() || (go->layer != ground && go->layer != road)) continue;
        for (MeshRenderer* r : go->GetComponents<MeshRenderer>()) {
            if (!r->enabled()) continue;
            // A plane is 10 x 10 at size 1 and has no thickness; every other shape is its box.
            const bool plane = r->mesh == PrimitiveMesh::Plane;
            const float hx = (plane ? 5.0f : 0.5f) * r->size.x;
            const float hz = (plane ? 5.0f : 0.5f) * r->size.z;
            const float top = r->offset.y + (plane ? 0.0f : 0.5f * r->size.y);
            Surface s;
            s.object = go;
            s.minX = s.minZ = 1e30f;
            s.maxX = s.maxZ = -1e30f;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    // From just inside one edge to just inside the other.
                    const float u = -0.99f + 1.98f * float(i) / float(n - 1);
                    const float v = -0.99f + 1.98f * float(j) / float(n - 1);
                    Vector3 p = go->transform().TransformPoint(
                        {r->offset.x + u * hx, top, r->offset.z + v * hz});
                    s.points.push_back(p);
                    s.minX = std::min(s.minX, p.x);
                    s.maxX = std::max(s.maxX, p.x);
                    s.minZ = std::min(s.minZ, p.z);
                    s.maxZ = std::max(s.maxZ, p.z);
                }
            s.centre = go->transform().TransformPoint({r->offset.x, top, r->offset.z});
            out.push_back(std::move(s));
        }
    }
    return out;
}

// The nearest static collider along the ray (the world, not a body moving in it).
bool StaticHit(const Vector3& from, const Vector3& dir, float distance, RaycastHit* out) {
    for (const RaycastHit& h : Physics::RaycastAll(from, dir, distance))
        if (!h.rigidbody) {
            *out = h;
            return true;
        }
    return false;
}

// The player the scene starts with: the top-most active object tagged "Player".
GameObject* Player() {
    for (GameObject* go : GameObject::FindGameObjectsWithTag("Player")) {
        bool top = true;
        for (Transform* t = go->transform().parent(); t; t = t->parent())
            if (t->gameObject().tag == "Player") top = false;
        if (top) return go;
    }
    return nullptr;
}

struct SceneCase {
    int index;
    const char* mode;  // "GameMode"
    bool hasPlayArea;  // the menu scene's backdrop is only looked at
};

class EveryScene : public WorldBounds, public ::testing::WithParamInterface<SceneCase> {};

TEST_P(EveryScene, DrawnGroundHasAColliderUnderItAndWallsCloseItRoundThePlayer) {
    const SceneCase& c = GetParam();
    PlayerPrefs::SetString("GameMode", c.mode);
    Load(c.index);
    const std::vector<Surface> surfaces = GroundSurfaces(21);
    ASSERT_FALSE(surfaces.empty()) << "nothing drawn as ground (layer Ground or Road)";

    for (const Surface& s : surfaces) {
        int missing = 0;
        std::string first;
        for (const Vector3& p : s.points) {
            RaycastHit hit;
            // From just above the face: something solid within a few centimetres under it.
            if (StaticHit(p + Vector3(0, 0.5f, 0), Vector3::down(), 0.6f, &hit)) continue;
            if (missing++ == 0)
                first = "(" + std::to_string(p.x) + ", " + std::to_string(p.z) + ")";
        }
        EXPECT_EQ(missing, 0) << "\"" << s.object->Path()
                              << "\" is drawn over nothing solid, e.g. at " << first;
    }
    if (!c.hasPlayArea) return;
    EXPECT_NE(FindObjectOfType<FallGuard>(), nullptr) << "a level scene without its fall guard";

    // Where the player starts (or, with no player yet, the middle of the largest ground): every
    // straight line out along the ground meets something solid standing on drawn ground.
    const Surface* largest = &surfaces[0];
    for (const Surface& s : surfaces)
        if ((s.maxX - s.minX) * (s.maxZ - s.minZ) >
            (largest->maxX - largest->minX) * (largest->maxZ - largest->minZ))
            largest = &s;
    GameObject* player = Player();
    Vector3 from = player ? player->transform().position() : largest->centre;
    from.y = largest->centre.y + 0.5f;  // a kerb-high barrier is as good as a wall
    auto onGround = [&](const Vector3& p) {
        for (const Surface& s : surfaces)
            if (p.x >= s.minX - 0.1f && p.x <= s.maxX + 0.1f && p.z >= s.minZ - 0.1f &&
                p.z <= s.maxZ + 0.1f)
                return true;
        return false;
    };
    for (int k = 0; k < 36; ++k) {
        const float a = float(k) * 10.0f * Mathf::Deg2Rad;
        const Vector3 dir(std::sin(a), 0, std::cos(a));
        RaycastHit hit;
        const bool met = StaticHit(from, dir, 1e5f, &hit);
        ASSERT_TRUE(met) << "nothing stops the way out at " << k * 10 << " degrees from (" << from.x
                         << ", " << from.z << ")";
        EXPECT_TRUE(onGround(hit.point))
            << "the way out at " << k * 10 << " degrees leaves the drawn ground before \""
            << hit.transform->gameObject().Path() << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, EveryScene,
    ::testing::Values(SceneCase{0, "Campaign", false}, SceneCase{1, "Campaign", true},
                      SceneCase{1, "Career", true}, SceneCase{2, "Campaign", true},
                      SceneCase{3, "Campaign", true}, SceneCase{4, "Campaign", true},
                      SceneCase{5, "Campaign", true}, SceneCase{6, "Campaign", true},
                      SceneCase{7, "Campaign", true}, SceneCase{8, "Campaign", true},
                      SceneCase{9, "Campaign", true}, SceneCase{10, "Campaign", true},
                      SceneCase{10, "Career", true}, SceneCase{11, "Campaign", true},
                      SceneCase{12, "Campaign", true}, SceneCase{13, "Career", true}),
    [](const auto& info) { return "Scene" + std::to_string(info.param.index) + info.param.mode; });

TEST_F(WorldBounds, LevelOnesTruckDrivenStraightOnStaysOnTheGroundAndInsideTheWalls) {
    PlayerPrefs::SetInt("LevelNumber", 1);
    Load(1);
    GameObject* truck = Obj("Campaign/Big Rig");
    GameObject* walls = Obj("World/Bounds");
    ASSERT_NE(truck, nullptr);
    EXPECT_NE(walls, nullptr) << "scene 1 has no boundary walls";
    // Inside the walls: within their outer box, less a wall's thickness.
    Vector3 lo(1e30f, 0, 1e30f), hi(-1e30f, 0, -1e30f);
    float thickness = 1e30f;
    for (Collider* w :
         walls ? walls->GetComponentsInChildren<Collider>() : std::vector<Collider*>{}) {
        const Bounds b = w->bounds();
        lo = Vector3(std::min(lo.x, b.min().x), 0, std::min(lo.z, b.min().z));
        hi = Vector3(std::max(hi.x, b.max().x), 0, std::max(hi.z, b.max().z));
        thickness = std::min({thickness, b.size().x, b.size().z});
    }
    EXPECT_LT(thickness, 1e29f) << "the boundary walls have no colliders";
    auto inside = [&](const Vector3& p) {
        return p.x > lo.x + thickness && p.x < hi.x - thickness && p.z > lo.z + thickness &&
               p.z < hi.z - thickness;
    };
    auto speed = [] {
        GameObject* label = GameObject::Find("Canvas/HUD/Speed");
        return label ? std::atoi(label->GetComponent<Text>()->text.c_str()) : -1;
    };

    // The briefing's OK once its line is typed, then one long drive step: it holds for the
    // whole run whether a drive lasts until the next step or until the script's end. The base
    // gate's bar stops the truck; standing there it has the gate opened (and level 1's entry
    // cut-scene holds it for 22.5 s) before it drives on.
    std::string err;
    auto script = MakeScriptRunner(R"([{"wait": 3.5},
        {"click": "Campaign/Story UI/ObjectivePanel/OK"},
        {"drive": {"accelerator": 1}}, {"wait": 75}])",
                                   "straight.json", &err);
    ASSERT_TRUE(script) << err;
    const Vector3 start = truck->transform().position();
    float lowest = 1e30f, highest = -1e30f, farthest = start.z;
    int fastest = 0;
    Vector3 outside;
    bool left = false;
    for (double t = 0; t < 90 && !script->Ended() && script->Error().empty(); t += kFrame) {
        script->BeforeFrame();
        engine.Frame(kFrame);
        const Vector3 p = truck->transform().position();
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
        farthest = std::max(farthest, p.z);
        fastest = std::max(fastest, speed());
        if (!left && !inside(p)) left = true, outside = p;
    }
    ASSERT_TRUE(script->Error().empty()) << script->Error();
    EXPECT_TRUE(script->Ended());
    // On the ground all the way: it neither dropped through nor climbed anything.
    EXPECT_GT(lowest, start.y - 0.5f);
    EXPECT_LT(highest, start.y + 1.5f);
    EXPECT_FALSE(left) << "left the walled area at (" << outside.x << ", " << outside.y << ", "
                       << outside.z << ")";
    // It went the whole way north, past the battlefield entrance, and the far wall stopped it;
    // the read-out never showed more than a truck's speed.
    EXPECT_GT(farthest, 190.0f);
    EXPECT_LE(speed(), 3);
    EXPECT_LT(fastest, 80);
}

}  // namespace
}  // namespace convoy
