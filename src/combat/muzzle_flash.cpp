#include "combat/muzzle_flash.h"

#include <string>

#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/graphics/mesh_renderer.h"

namespace convoy {

namespace {
void ShowRenderer(const ObjectRef& o, bool on, const char* who) {
    GameObject* go = o.get();
    auto* renderer = go ? go->GetComponent<MeshRenderer>() : nullptr;
    if (!renderer) {
        Debug::LogWarning(std::string(who) + ": no renderer to switch");
        return;
    }
    renderer->SetEnabled(on);
}
}  // namespace

void MuzzleFlash::MuzzleCall() {
    ShowRenderer(muzzle, true, "MuzzleFlash");
}

void ShootingParticle::BulletFired() {
    ShowRenderer(flash, true, "ShootingParticle");
}

void ShootingParticle::BulletNotFired() {
    ShowRenderer(flash, false, "ShootingParticle");
}

CONVOY_COMPONENT(MuzzleFlash) {
    t.field("muzzle", &MuzzleFlash::muzzle, "the muzzle flash (MeshRenderer)");
    t.op("MuzzleCall", &MuzzleFlash::MuzzleCall, "shows the muzzle flash");
}

CONVOY_COMPONENT(ShootingParticle) {
    t.field("flash", &ShootingParticle::flash, "the shot flash (MeshRenderer)");
    t.op("BulletFired", &ShootingParticle::BulletFired, "shows the shot flash");
    t.op("BulletNotFired", &ShootingParticle::BulletNotFired, "hides the shot flash");
}

}  // namespace convoy
