// The player's weapons: fire rate and magazine, reload, the empty click, spread, shotgun pellets,
// head shots and body shots on an enemy, switching and owning, and the HUD pieces.
#include <algorithm>
#include <cmath>

#include "kit_scene.h"
#include "platform/physics/physics.h"
#include "platform/ui/text.h"

namespace convoy::testing {
namespace {

class WeaponTest : public KitScene {
  protected:
    Weapon* Get(const char* name) {
        for (auto& w : weapons->weapons)
            if (w && w->weaponName == name) return w.get();
        return nullptr;
    }
    std::vector<Vector3> Marks() {
        std::vector<Vector3> out;
        for (GameObject* go : Engine::Current().LiveObjects())
            if (go->name == "Impact Mark" && go->activeSelf() && !go->destroyed())
                out.push_back(go->transform().position());
        return out;
    }
    // Holds the trigger for `seconds`.
    void Hold(double seconds) {
        input->fire = true;
        Run(seconds);
        input->fire = false;
        Frame();
    }
    void Press() {
        input->fire = true;
        Frame();
        input->fire = false;
        Frame();
    }
    // Takes the weapon's randomness and kick away, for shots that go where they are aimed.
    static void Steady(Weapon& w) {
        w.spread = w.aimSpread = w.spreadPerShot = w.moveSpread = 0;
        w.recoilUp = w.recoilSide = 0;
    }
};

TEST_F(WeaponTest, AutomaticFiresAtItsRateWhileHeldAndSemiAutomaticOncePerPress) {
    Weapon* rifle = weapons->current();
    ASSERT_NE(rifle, nullptr);
    ASSERT_EQ(rifle->weaponName, "Rifle");
    player->pitch = 30;  // at the sky: nothing to hit
    Hold(1.0);
    EXPECT_NEAR(30 - rifle->ammo, 1.0 / rifle->fireInterval, 1.0);
    EXPECT_EQ(Started("Audio/RifleShot"), 30 - rifle->ammo);

    input->selectWeapon = 1;
    Run(1.0);
    Weapon* pistol = weapons->current();
    ASSERT_EQ(pistol->weaponName, "Pistol");
    Hold(1.0);
    EXPECT_EQ(pistol->ammo, pistol->magazineSize - 1) << "held: one shot";
    for (int i = 0; i < 3; ++i) {
        Press();
        Run(0.2);
    }
    EXPECT_EQ(pistol->ammo, pistol->magazineSize - 4) << "a shot per press";
}

TEST_F(WeaponTest, ReloadFillsTheMagazineFromTheReserveAndHoldsFireMeanwhile) {
    Weapon* rifle = weapons->current();
    player->pitch = 30;
    Hold(0.45);
    const int left = rifle->ammo, reserve = rifle->reserveAmmo;
    ASSERT_LT(left, 30);
    input->reload = true;
    Frame();
    EXPECT_TRUE(weapons->reloading);
    EXPECT_EQ(Started("Audio/RifleReload"), 1);
    Hold(rifle->reloadTime * 0.8);
    EXPECT_EQ(rifle->ammo, left) << "no shot while reloading";
    Run(rifle->reloadTime * 0.3);
    EXPECT_FALSE(weapons->reloading);
    EXPECT_EQ(rifle->ammo, 30);
    EXPECT_EQ(rifle->reserveAmmo, reserve - (30 - left));

    // Empty with rounds in reserve: the trigger starts a reload. With none: a click.
    rifle->ammo = 0;
    rifle->reserveAmmo = 7;
    Press();
    EXPECT_TRUE(weapons->reloading);
    Run(rifle->reloadTime + 0.1);
    EXPECT_EQ(rifle->ammo, 7);
    EXPECT_EQ(rifle->reserveAmmo, 0);
    rifle->ammo = 0;
    Press();
    EXPECT_FALSE(weapons->reloading);
    EXPECT_EQ(Started("Audio/DryFire"), 1);
    GameObject* ammo = GameObject::Find("AmmoText(Clone)");
    ASSERT_NE(ammo, nullptr);
    EXPECT_EQ(ammo->transform().Find("Ammo")->gameObject().GetComponent<Text>()->text, "0 / 0");
    EXPECT_EQ(ammo->transform().Find("Reloading")->gameObject().GetComponent<Text>()->text,
              "NO AMMO");
}

TEST_F(WeaponTest, ShotsLandWithinTheSpreadConeWhichAimingNarrowsAndMovingWidens) {
    Weapon* rifle = weapons->current();
    rifle->recoilUp = rifle->recoilSide = 0;
    rifle->spreadPerShot = 0;
    rifle->reserveAmmo = 500;
    Place({0, 0, 10});
    Frame();
    const float hip = weapons->currentSpread;
    EXPECT_NEAR(hip, rifle->spread, 1e-4f);
    const Vector3 eye = player->EyePosition();
    const Vector3 ahead = player->ViewRotation() * Vector3::forward();
    float widest = 0;
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(weapons->FireOnce());
        if (rifle->ammo == 0) rifle->ammo = 30;
    }
    std::vector<Vector3> marks = Marks();
    ASSERT_EQ(marks.size(), 40u) << "every shot marks the wall 9.5 m ahead";
    for (const Vector3& m : marks) widest = std::max(widest, Vector3::Angle(ahead, m - eye));
    EXPECT_LE(widest, hip + 0.05f);
    EXPECT_GT(widest, hip * 0.5f) << "the rays do spread";

    input->zoom = true;
    Run(0.3);
    EXPECT_TRUE(weapons->aiming);
    EXPECT_NEAR(weapons->currentSpread, rifle->aimSpread, 1e-4f);
    input->zoom = false;
    input->move = {0, -1};
    Run(0.5);
    EXPECT_GT(weapons->currentSpread, hip + rifle->moveSpread * 0.4f);
}

TEST_F(WeaponTest, AShotgunShotFiresAllItsPellets) {
    Weapon* shotgun = Get("Shotgun");
    ASSERT_NE(shotgun, nullptr);
    input->selectWeapon = 2;
    Run(0.6);
    EXPECT_NE(weapons->current(), shotgun) << "not owned yet";
    shotgun->Give();
    input->selectWeapon = 2;
    Run(0.6);
    ASSERT_EQ(weapons->current(), shotgun);
    Place({0, 0, 14});
    Press();
    EXPECT_EQ(shotgun->ammo, shotgun->magazineSize - 1);
    EXPECT_EQ(int(Marks().size()), shotgun->pellets);
}

TEST_F(WeaponTest, AHeadShotMultipliesTheDamageAndIsReportedABodyShotIsNot) {
    Weapon* rifle = weapons->current();
    Steady(*rifle);
    auto* registry = GameObject::Find("NPC Registry")->GetComponent<NPCRegistry>();
    CallCounter* heads = Counter("Heads");
    registry->onHeadshot.Add(&heads->gameObject(), "Hit");
    NPCAI* body = Enemy({-3, 0, 10}, 180);
    NPCAI* head = Enemy({3, 0, 10}, 180);
    body->hitPoints = head->hitPoints = 200;
    Frame();
    auto aimAt = [&](const Vector3& p) {
        const Vector3 d = p - player->EyePosition();
        input->look = {Mathf::DeltaAngle(player->yaw(), std::atan2(d.x, d.z) * Mathf::Rad2Deg),
                       std::atan2(d.y, std::hypot(d.x, d.z)) * Mathf::Rad2Deg - player->pitch};
        Frame();
    };
    aimAt({-3, 1.1f, 10});
    ASSERT_TRUE(weapons->FireOnce());
    EXPECT_FLOAT_EQ(body->hitPoints, 200 - rifle->damage);
    EXPECT_EQ(heads->calls, 0);
    aimAt({3, 1.7f, 10});
    ASSERT_TRUE(weapons->FireOnce());
    EXPECT_FLOAT_EQ(head->hitPoints, 200 - 4 * rifle->damage) << "the head's multiplier";
    EXPECT_EQ(heads->calls, 1);
    // A hit marker flashed for each, the kill in red.
    auto* marker = GameObject::Find("Hitmarker(Clone)")->GetComponent<Hitmarker>();
    EXPECT_TRUE(marker->showing());
    head->hitPoints = 10;
    ASSERT_TRUE(weapons->FireOnce());
    EXPECT_TRUE(head->dead);
    EXPECT_EQ(heads->calls, 2);
}

TEST_F(WeaponTest, SwitchingPicksOwnedWeaponsInTurnAndCancelsAReload) {
    Weapon* rifle = weapons->current();
    rifle->ammo = 10;
    input->reload = true;
    Frame();
    ASSERT_TRUE(weapons->reloading);
    input->switchWeapon = true;
    Frame();
    EXPECT_FALSE(weapons->reloading);
    EXPECT_EQ(weapons->current()->weaponName, "Pistol");
    EXPECT_FALSE(rifle->gameObject().activeSelf()) << "only the weapon in hand is drawn";
    EXPECT_FALSE(weapons->FireOnce()) << "not while it comes up";
    Run(weapons->switchTime + 0.05);
    EXPECT_TRUE(weapons->FireOnce());
    input->switchWeapon = true;
    Frame();
    EXPECT_EQ(weapons->current(), rifle) << "the unowned shotgun is skipped";
    EXPECT_EQ(rifle->ammo, 10) << "the cancelled reload gave nothing";
}

TEST_F(WeaponTest, TheHudPiecesAreClonesOnTheHudCanvasShownWithTheWeapons) {
    for (const char* name :
         {"Crosshair(Clone)", "Hitmarker(Clone)", "AmmoText(Clone)", "HealthText(Clone)"}) {
        GameObject* piece = GameObject::Find(name);
        ASSERT_NE(piece, nullptr) << name;
        EXPECT_EQ(piece->transform().parent()->gameObject().name, "FPS HUD") << name;
    }
    EXPECT_EQ(GameObject::Find("AmmoText(Clone)/Ammo")->GetComponent<Text>()->text, "30 / 120");
    EXPECT_EQ(GameObject::Find("AmmoText(Clone)/Weapon")->GetComponent<Text>()->text, "Rifle");
    weapons->gameObject().SetActive(false);
    EXPECT_EQ(GameObject::Find("Crosshair(Clone)"), nullptr) << "hidden with the weapons";
    weapons->gameObject().SetActive(true);
    EXPECT_NE(GameObject::Find("Crosshair(Clone)"), nullptr);
    // Zoomed in, the crosshair goes.
    input->zoom = true;
    Run(0.2);
    EXPECT_FALSE(GameObject::Find("Crosshair(Clone)")->GetComponent<Crosshair>()->visible);
}

}  // namespace
}  // namespace convoy::testing
