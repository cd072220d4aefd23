// Explosions: damage that falls with the distance to the edge of the radius, the push on bodies
// and on the player, and nothing beyond the radius.
#include <cmath>

#include "kit_scene.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/physics.h"

namespace convoy::testing {
namespace {

using WeaponEffectsTest = KitScene;

TEST_F(WeaponEffectsTest, DamageFallsWithDistanceAndEndsAtTheRadius) {
    auto* fx = player->GetComponent<WeaponEffects>();
    ASSERT_EQ(WeaponEffects::Main(), fx) << "found through the main camera's controller";
    const Vector3 at{-20, 0.5f, 20};
    std::vector<NPCAI*> npcs;
    for (float d : {2.0f, 4.0f, 6.0f, 10.0f}) {
        NPCAI* n = Enemy(at + Vector3(d, -0.5f, 0), 0);
        n->hitPoints = 1000;
        npcs.push_back(n);
    }
    Frame();
    fx->Explode(at);
    float last = 1e9f;
    for (size_t i = 0; i < 3; ++i) {
        const float taken = 1000 - npcs[i]->hitPoints;
        // The nearest collider (the body's capsule, 0.3 m round) is 0.3 m nearer than the feet.
        const float d = Vector3::Distance(
            at, npcs[i]->GetComponentInChildren<CapsuleCollider>()->ClosestPoint(at));
        EXPECT_NEAR(taken, fx->explosionDamage * (1 - d / fx->explosionRadius), 1.0f) << i;
        EXPECT_LT(taken, last) << "less further out";
        last = taken;
    }
    EXPECT_EQ(npcs[3]->hitPoints, 1000) << "beyond the radius";
    EXPECT_EQ(Started("Audio/Explosion"), 1);
}

TEST_F(WeaponEffectsTest, PushesBodiesAndThePlayerAwayHarderWhenNearer) {
    auto* fx = player->GetComponent<WeaponEffects>();
    GameObject* crate = GameObject::Find("Crate");
    auto* body = crate->GetComponent<Rigidbody>();
    Run(0.5);  // settled
    Place({33, 0, -14});
    const Vector3 at{31, 0.5f, -14};  // between the crate (x 30) and the player (x 33)
    fx->Explode(at);
    Run(0.06);
    EXPECT_LT(body->velocity.x, -1.0f) << "the crate flies away from the blast";
    EXPECT_GT(body->velocity.y, 0.0f) << "and a little up";
    EXPECT_GT(player->velocity.x, 1.0f) << "the player is thrown the other way";
    EXPECT_LT(player->hitPoints, player->maxHitPoints);
    // Further off, a weaker push.
    const float near = -body->velocity.x;
    Run(3.0);
    body->velocity = Vector3::zero();
    Run(0.5);
    const Vector3 c = crate->transform().position();
    fx->Explode(c + Vector3(5, 0, 0));
    Run(0.06);
    EXPECT_GT(-body->velocity.x, 0.1f);
    EXPECT_LT(-body->velocity.x, near);
}

}  // namespace
}  // namespace convoy::testing

namespace convoy::testing {
namespace {

TEST_F(WeaponEffectsTest, AOneShotPlaysAtItsPointWithTheCombatSettingsAndGoesWhenItEnds) {
    RecordingAudioMixer()->Clear();
    GameObject* sound = PlayClipAtPoint("Audio/Explosion", {3, 1, 4});
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->transform().position(), Vector3(3, 1, 4));
    auto* src = sound->GetComponent<AudioSource>();
    ASSERT_NE(src, nullptr);
    EXPECT_FLOAT_EQ(src->volume, 0.75f);
    EXPECT_FLOAT_EQ(src->spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(src->pitch, 1.0f);
    EXPECT_FLOAT_EQ(src->minDistance, 30.0f);
    EXPECT_FLOAT_EQ(src->maxDistance, 500.0f);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(Started("Audio/Explosion"), 1);
    const float length = src->clipData()->length();
    Ref<GameObject> ref = sound;
    Run(length - 0.1);
    EXPECT_TRUE(ref) << "kept while it plays";
    Run(0.3);
    EXPECT_FALSE(ref) << "gone after the clip";
}

}  // namespace
}  // namespace convoy::testing
