// Scene 1's story panels as a driver sees them: the chat and the tips, which stay up while the
// truck moves, keep clear of the navigation arrow above the cab, and the tips (up at the start
// together with the briefing) do not cover the briefing either.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

class StoryUiLayout : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        PlayerPrefs::UseMemory();
        PlayerPrefs::SetInt("LevelNumber", GetParam());
        PlayerPrefs::SetInt("LevelNo", GetParam());
        std::string err;
        ASSERT_TRUE(engine.scenes().LoadBuildTable(&err)) << err;
        ASSERT_TRUE(engine.scenes().LoadNow(1, &err)) << err;
        engine.Frame(kFrame);
    }
    static UIRect Panel(const std::string& name) {
        GameObject* go = Obj(kUi + name);
        auto* r = go ? go->GetComponent<RectTransform>() : nullptr;
        EXPECT_NE(r, nullptr) << name;
        return r ? r->TopDownRect() : UIRect{};
    }
    // Where the driving camera draws the arrow (top-down reference pixels): the box round its
    // meshes, projected corner by corner.
    static UIRect ArrowOnScreen() {
        GameObject* arrow = Obj("Campaign/Big Rig/Arrow");
        GameObject* cam = Obj("Main Camera");
        EXPECT_NE(arrow, nullptr);
        EXPECT_NE(cam, nullptr);
        if (!arrow || !cam) return {};
        Camera* camera = cam->GetComponent<Camera>();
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

TEST_P(StoryUiLayout, TheChatAndTheTipsKeepClearOfTheArrowAndTheBriefing) {
    // The briefing read and closed, the camera settled behind the standing truck.
    Obj("Campaign/Story UI")->GetComponent<Level_1_Struct>()->OnObjectiveOk();
    for (int i = 0; i < 120; ++i) engine.Frame(kFrame);
    const UIRect arrow = ArrowOnScreen();
    ASSERT_GT(arrow.width, 20.0f) << Describe(arrow);
    ASSERT_GT(arrow.height, 20.0f) << Describe(arrow);
    EXPECT_TRUE(Overlap(arrow, {0, 0, 1024, 576}))
        << "the arrow is off screen: " << Describe(arrow);
    for (const char* p : {"MessagePanel", "Tips/TipPanel"}) {
        const UIRect panel = Panel(p);
        EXPECT_FALSE(Overlap(panel, arrow))
            << p << " " << Describe(panel) << " covers the arrow " << Describe(arrow);
    }
    const UIRect briefing = Panel("ObjectivePanel");
    const UIRect tips = Panel("Tips/TipPanel");
    EXPECT_FALSE(Overlap(tips, briefing))
        << "tips " << Describe(tips) << " over the briefing " << Describe(briefing);
}

INSTANTIATE_TEST_SUITE_P(Levels, StoryUiLayout, ::testing::Values(1, 2, 4),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace convoy
