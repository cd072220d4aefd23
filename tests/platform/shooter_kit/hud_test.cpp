// The kit's display texts and the keys-and-pad writer of the player's input.
#include "kit_scene.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace convoy::testing {
namespace {

using HudTest = KitScene;

TEST_F(HudTest, TheWaveAndWarmupTextsSayTheirStateAtTheirHeight) {
    GameObject* wave = InstantiateHudPiece(Prefabs::Get("WaveText"));
    GameObject* warmup = InstantiateHudPiece(Prefabs::Get("WarmupText"));
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->name, "WaveText(Clone)");
    EXPECT_EQ(GameObject::Find("WarmupText(Clone)"), warmup);
    auto* w = wave->GetComponent<WaveText>();
    auto* shadow = wave->transform().GetChild(0)->gameObject().GetComponent<WaveText>();
    ASSERT_NE(shadow, nullptr) << "a second text on the first child";
    w->waveNumber = shadow->waveNumber = 3;
    w->remaining = shadow->remaining = 7;
    auto* m = warmup->GetComponent<WarmupText>();
    struct Case {
        bool complete, begins;
        float countDown;
        const char* shows;
    };
    for (const Case& c :
         {Case{true, true, 4, "WAVE COMPLETE"}, Case{false, true, 4, "INCOMING WAVE"},
          Case{false, false, 12.6f, "Warmup Time : 13"},
          Case{false, false, 0.2f, "Warmup Time : 0"}}) {
        m->waveComplete = c.complete;
        m->waveBegins = c.begins;
        m->countDown = c.countDown;
        Frame();
        EXPECT_EQ(warmup->GetComponent<Text>()->text, c.shows);
    }
    EXPECT_EQ(wave->GetComponent<Text>()->text, "Wave 3 - Remaining : 7");
    EXPECT_EQ(wave->transform().GetChild(0)->gameObject().GetComponent<Text>()->text,
              "Wave 3 - Remaining : 7");
    // The label's middle sits at its offset of the screen's height, and moves with it.
    for (float offset : {0.62f, 0.4f}) {
        m->verticalOffset = offset;
        Frame();
        UIRect r = warmup->GetComponent<RectTransform>()->ReferenceRect();
        EXPECT_NEAR(r.y + r.height * 0.5f, offset * 576.0f, 0.01f);
    }
}

TEST_F(HudTest, FootKeysWriteThePlayersInputOnlyWhileUsedAndPressOnTheKeysEdge) {
    FootKeys keys;
    FootState s;
    input->move = {0.5f, 0.5f};  // an on-screen stick
    EXPECT_FALSE(keys.Apply(s)) << "idle keys leave it alone";
    EXPECT_EQ(input->move, Vector2(0.5f, 0.5f));
    s.forward = s.right = true;
    s.jump = true;
    s.mouse = {10, -5};
    EXPECT_TRUE(keys.Apply(s));
    EXPECT_EQ(input->move, Vector2(1, 1));
    EXPECT_TRUE(input->jump);
    EXPECT_NEAR(input->look.x, 10 * keys.mouseDegreesPerPixel, 1e-5f);
    EXPECT_NEAR(input->look.y, 5 * keys.mouseDegreesPerPixel, 1e-5f) << "mouse up looks up";
    input->jump = false;
    keys.Apply(s);
    EXPECT_FALSE(input->jump) << "a held key presses once";
    s = FootState{};
    EXPECT_TRUE(keys.Apply(s)) << "letting go writes once";
    EXPECT_EQ(input->move, Vector2{});
    input->move = {0, 1};
    EXPECT_FALSE(keys.Apply(s));
    EXPECT_EQ(input->move, Vector2(0, 1));
    s.slot = 1;
    keys.Apply(s);
    EXPECT_EQ(input->selectWeapon, 1);
}

}  // namespace
}  // namespace convoy::testing
