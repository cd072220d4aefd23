// Ammunition boxes: an enemy leaves one where he falls (by his drop chance); the player who walks
// into it takes it once, every gun he owns gets its magazines in reserve, and a box left alone
// goes by itself.
#include "platform/shooter_kit/ammo_pickup.h"

#include "kit_scene.h"

namespace convoy::testing {
namespace {

using AmmoPickupTest = KitScene;

std::vector<AmmoPickup*> Boxes() {
    std::vector<AmmoPickup*> out;
    for (AmmoPickup* b : FindObjectsOfType<AmmoPickup>())
        if (!b->gameObject().destroyed()) out.push_back(b);
    return out;
}

TEST_F(AmmoPickupTest, AFallenEnemyLeavesABoxByHisChance) {
    for (float chance : {0.0f, 1.0f}) {
        NPCAI* npc = Enemy({6, 0, 12}, 0);
        npc->dropChance = chance;
        Frame();
        npc->Damage(500);
        Frame(2);
        EXPECT_EQ(Boxes().size(), chance > 0 ? 1u : 0u) << "chance " << chance;
    }
    ASSERT_EQ(Boxes().size(), 1u);
    const Vector3 at = Boxes()[0]->transform().position();
    EXPECT_NEAR(at.x, 6.0f, 0.5f);
    EXPECT_NEAR(at.z, 12.0f, 0.5f);
}

TEST_F(AmmoPickupTest, WalkingIntoTheBoxFillsEveryOwnedGunOnceAndTheBoxGoes) {
    NPCAI* npc = Enemy({0, 0, 10}, 180);
    npc->dropChance = 1;
    Frame();
    npc->Damage(500);
    Frame(2);
    ASSERT_EQ(Boxes().size(), 1u);
    AmmoPickup* box = Boxes()[0];
    Ref<GameObject> boxObject = &box->gameObject();
    struct Gun {
        Weapon* w;
        int reserve;
    };
    std::vector<Gun> guns;
    for (const Ref<Weapon>& ref : weapons->weapons) guns.push_back({ref.get(), ref->reserveAmmo});
    ASSERT_GE(guns.size(), 2u);
    // Not there yet: nothing is taken.
    Place({0, 0, 4});
    Run(0.5);
    EXPECT_TRUE(boxObject);
    // Over it.
    Place({0, 0, 10});
    Run(0.5);
    EXPECT_FALSE(boxObject) << "taken";
    for (const Gun& g : guns)
        EXPECT_EQ(g.w->reserveAmmo, g.w->haveWeapon ? g.reserve + g.w->magazineSize : g.reserve)
            << g.w->gameObject().name;
    EXPECT_EQ(Started("Audio/RifleReload"), 1);
}

TEST_F(AmmoPickupTest, ABoxLeftAloneGoesAfterItsLifetime) {
    NPCAI* npc = Enemy({0, 0, 20}, 0);
    npc->dropChance = 1;
    Frame();
    npc->Damage(500);
    Frame(2);
    ASSERT_EQ(Boxes().size(), 1u);
    Ref<GameObject> box = &Boxes()[0]->gameObject();
    const float lifetime = Boxes()[0]->lifetime;
    Run(lifetime - 1);
    EXPECT_TRUE(box);
    Run(1.5);
    EXPECT_FALSE(box);
}

}  // namespace
}  // namespace convoy::testing
