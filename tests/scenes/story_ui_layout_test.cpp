// The driving scenes' message panels as a driver sees them: the campaign's chat and tips and the
// career's where-to-next banner, which stay up while the vehicle moves, keep clear of the
// navigation arrow above the cab, and the campaign's tips (up at the start together with the
// briefing) do not cover the briefing either.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flow/in_game_menu.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/graphics/camera.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/rect_transform.h"
#include "story/level_1_struct.h"
#include "support/asset_roots.h"
#include "support/world.h"

namespace convoy {
namespace {

using support::Obj;

constexpr double kFrame = 1.0 / 60;
const char* kUi = "Campaign/Story UI/";

bool Overlap(const UIRect& a, const UIRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

std::string Describe(const UIRect& r) {
    return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ") " +
           std::to_string(int(r.width)) + "x" + std::to_string(int(r.height));
}

struct Drive {
    const char* name;
    int scene;
    bool career;
    int level;
};

class StoryUiLayout : public ::testing::TestWithParam<Drive> {
  protected:
    void SetUp() override {
        const Drive& d = GetParam();
        PlayerPrefs::UseMemory();
        PlayerPrefs::SetInt("LevelNumber", d.level);
        PlayerPrefs::SetInt("LevelNo", d.level);
        PlayerPrefs::SetString("GameMode", d.career ? "Career" : "Campaign");
        std::string err;
        ASSERT_TRUE(engine.scenes().LoadBuildTable(&err)) << err;
        ASSERT_TRUE(engine.scenes().LoadNow(d.scene, &err)) << err;
        engine.Frame(kFrame);
    }
    static UIRect Panel(const std::string& path) {
        GameObject* go = Obj(path);
        auto* r = go ? go->GetComponent<RectTransform>() : nullptr;
        EXPECT_NE(r, nullptr) << path;
        return r ? r->TopDownRect() : UIRect{};
    }
    // Where the driving camera draws the arrow (top-down reference pixels): the box round its
    // meshes, projected corner by corner.
    static UIRect ArrowOnScreen(const std::string& vehicle) {
        GameObject* arrow = Obj(vehicle + "/Arrow");
        Camera* camera = Camera::main();
        EXPECT_NE(arrow, nullptr);
        EXPECT_NE(camera, nullptr);
        if (!arrow || !camera) return {};
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (float x : {-0.65f, 0.65f})
            for (float y : {0.0f, 1.2f})
                for (float z : {-0.85f, 0.85f}) {
                    Vector3 s =
                        camera->WorldToScreenPoint(arrow->transform().TransformPoint({x, y, z}));
                    EXPECT_GT(s.z, 0) << "the arrow is behind the camera";
                    const float top = float(Camera::screenHeight()) - s.y;
                    x0 = std::min(x0, s.x), x1 = std::max(x1, s.x);
                    y0 = std::min(y0, top), y1 = std::max(y1, top);
                }
        const float sx = 1024.0f / float(Camera::screenWidth()),
                    sy = 576.0f / float(Camera::screenHeight());
        return {x0 * sx, y0 * sy, (x1 - x0) * sx, (y1 - y0) * sy};
    }
    Engine engine;

  private:
    support::AssetRoots roots_{{CONVOY_SOURCE_DIR "/assets"}};
};

TEST_P(StoryUiLayout, MessagePanelsKeepClearOfTheArrowAndTheBriefing) {
    const Drive& d = GetParam();
    // The briefing read and closed, the camera settled behind the standing vehicle.
    if (d.career)
        Obj("Career/Level")->GetComponent<InGameMenu>()->OnOK();
    else
        Obj("Campaign/Story UI")->GetComponent<Level_1_Struct>()->OnObjectiveOk();
    for (int i = 0; i < 120; ++i) engine.Frame(kFrame);
    const UIRect arrow = ArrowOnScreen(d.career ? "Career/Big Rig" : "Campaign/Big Rig");
    ASSERT_GT(arrow.width, 20.0f) << Describe(arrow);
    ASSERT_GT(arrow.height, 20.0f) << Describe(arrow);
    EXPECT_TRUE(Overlap(arrow, {0, 0, 1024, 576}))
        << "the arrow is off screen: " << Describe(arrow);
    const std::vector<std::string> panels =
        d.career ? std::vector<std::string>{"Career/UI/Message"}
                 : std::vector<std::string>{kUi + std::string("MessagePanel"),
                                            kUi + std::string("Tips/TipPanel")};
    for (const std::string& p : panels) {
        const UIRect panel = Panel(p);
        EXPECT_FALSE(Overlap(panel, arrow))
            << p << " " << Describe(panel) << " covers the arrow " << Describe(arrow);
    }
    if (d.career) return;
    const UIRect briefing = Panel(kUi + std::string("ObjectivePanel"));
    const UIRect tips = Panel(kUi + std::string("Tips/TipPanel"));
    EXPECT_FALSE(Overlap(tips, briefing))
        << "tips " << Describe(tips) << " over the briefing " << Describe(briefing);
}

INSTANTIATE_TEST_SUITE_P(
    Drives, StoryUiLayout,
    ::testing::Values(Drive{"Level1", 1, false, 1}, Drive{"Level2", 1, false, 2},
                      Drive{"Level4", 1, false, 4}, Drive{"CareerTown", 1, true, 2},
                      Drive{"CareerLevel10", 10, true, 10}, Drive{"TimedRun", 13, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace convoy
