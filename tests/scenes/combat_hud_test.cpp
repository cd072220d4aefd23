// The combat scenes' HUD as a player sees it: nothing that is up during play covers anything
// else, the message panels (whose OK a player must find) keep clear of the minimap drawn over
// the canvas and of the HUD's top row, the opening's title card shows over the black fade, and
// the mouse is the player's to press the opening's OK with before it turns to looking about.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/prefs/player_prefs.h"
#include "platform/shooter_kit/fps_player.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tween.h"
#include "support/asset_roots.h"
#include "support/world.h"

namespace convoy {
namespace {

using support::Obj;

// Where the minimap camera's picture is drawn over everything (top-down reference pixels).
const UIRect kMinimap{0.8f * 1024, 0.1f * 576, 0.18f * 1024, 0.28f * 576};

bool Overlap(const UIRect& a, const UIRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

std::string Describe(const UIRect& r) {
    return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ") " +
           std::to_string(int(r.width)) + "x" + std::to_string(int(r.height));
}

struct Piece {
    std::string path;
    UIRect rect;
};

class CombatHudLayout : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        PlayerPrefs::UseMemory();
        std::string err;
        ASSERT_TRUE(engine.scenes().LoadBuildTable(&err)) << err;
        ASSERT_TRUE(engine.scenes().LoadNow(GetParam(), &err)) << err;
    }
    static void Add(std::vector<Piece>* out, const std::string& path) {
        if (GameObject* go = Obj(path))
            if (auto* r = go->GetComponent<RectTransform>())
                out->push_back({path, r->TopDownRect()});
    }
    // What is up while the player fights: the top row, the score, the minimap's frame and every
    // on-screen control but the look pad (which takes what the others leave).
    static std::vector<Piece> PlayPieces() {
        std::vector<Piece> out;
        for (const char* p : {"UI/Pause", "UI/Timer", "UI/Objective", "UI/ScoreCaption", "UI/Score",
                              "UI/HighScoreCaption", "UI/HighScore"})
            Add(&out, p);
        for (Transform* c : Obj("UI/Controls")->transform().children())
            if (c->gameObject().name != "Look Pad")
                Add(&out, "UI/Controls/" + c->gameObject().name);
        return out;
    }
    Engine engine;

  private:
    support::AssetRoots roots_{{CONVOY_SOURCE_DIR "/assets"}};
};

TEST_P(CombatHudLayout, NothingUpDuringPlayCoversAnythingElseOrTheMinimap) {
    const std::vector<Piece> pieces = PlayPieces();
    ASSERT_GE(pieces.size(), 10u);
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_FALSE(Overlap(pieces[i].rect, kMinimap))
            << pieces[i].path << " " << Describe(pieces[i].rect) << " under the minimap";
        for (size_t j = i + 1; j < pieces.size(); ++j)
            EXPECT_FALSE(Overlap(pieces[i].rect, pieces[j].rect))
                << pieces[i].path << " " << Describe(pieces[i].rect) << " and " << pieces[j].path
                << " " << Describe(pieces[j].rect);
    }
}

TEST_P(CombatHudLayout, MessagePanelsKeepClearOfTheMinimapAndTheTopRow) {
    std::vector<Piece> panels;
    for (const char* p : {"UI/Opening", "UI/Conversation", "UI/MessagePanel"}) Add(&panels, p);
    ASSERT_FALSE(panels.empty());
    std::vector<Piece> top;
    for (const char* p : {"UI/Pause", "UI/Timer", "UI/Objective", "UI/Score"}) Add(&top, p);
    for (const Piece& panel : panels) {
        EXPECT_FALSE(Overlap(panel.rect, kMinimap)) << panel.path << " " << Describe(panel.rect);
        for (const Piece& t : top)
            EXPECT_FALSE(Overlap(panel.rect, t.rect))
                << panel.path << " " << Describe(panel.rect) << " covers " << t.path;
    }
}

TEST_P(CombatHudLayout, TheTitleCardIsDrawnOverTheFade) {
    const auto& children = Obj("UI")->transform().children();
    int fade = -1, title = -1;
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i]->gameObject().name == "Fade") fade = int(i);
        if (children[i]->gameObject().name == "Title") title = int(i);
    }
    ASSERT_GE(fade, 0);
    ASSERT_GE(title, 0);
    EXPECT_GT(title, fade);
}

TEST_P(CombatHudLayout, TheMouseLooksAboutOnlyOnceTheOpeningsOKIsPressed) {
    constexpr double kFrame = 1.0 / 60;
    auto* opening = support::Get<UITween>("UI/Opening");
    ASSERT_TRUE(opening);
    ASSERT_TRUE(support::RunUntil(
        engine, [&] { return opening->isOpen() && !opening->isAnimating(); }, 12, kFrame));
    EXPECT_NE(FPSPlayer::Active(), nullptr);
    EXPECT_FALSE(FPSPlayer::WantsMouseLook()) << "the pointer is needed for OK";
    // The line typed out, OK can be pressed.
    auto* ok = support::Get<Button>("UI/Opening/OK");
    ASSERT_TRUE(support::RunUntil(
        engine, [&] { return ok->IsClickable(); }, 12, kFrame));
    EXPECT_FALSE(FPSPlayer::WantsMouseLook());
    ok->Click();
    support::RunFor(engine, 0.5, kFrame);
    EXPECT_TRUE(FPSPlayer::WantsMouseLook());
}

INSTANTIATE_TEST_SUITE_P(Scenes, CombatHudLayout, ::testing::Values(2, 7, 8, 11, 12),
                         [](const auto& info) { return "Scene" + std::to_string(info.param); });

}  // namespace
}  // namespace convoy
