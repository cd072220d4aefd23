#include "career/activate_big_rig.h"

#include "platform/core/data.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace convoy {

namespace {
constexpr const char* kKitHud[] = {"Hitmarker(Clone)", "Crosshair(Clone)", "WaveText(Clone)",
                                   "WarmupText(Clone)", "AmmoText(Clone)"};
constexpr const char* kVehicle = "Big Rig";
}  // namespace

void ActivateBigRig::Start() {
    for (const ObjectRef& r : ACTUI) {
        GameObject* go = r.get();
        if (!go) continue;
        if (go->tag == "Player")
            go->SetActive(false);
        else
            Destroy(go);
    }
    for (const char* name : kKitHud)
        if (GameObject* piece = GameObject::Find(name)) Destroy(piece);
    for (const ObjectRef& r : BigRigUi)
        if (GameObject* go = r.get()) go->SetActive(true);
    if (!GameObject::Find(kVehicle)) {
        Debug::LogWarning("ActivateBigRig: no \"Big Rig\" for the enemies to turn on");
        return;
    }
    int turned = 0;
    for (GameObject* enemy : GameObject::FindGameObjectsWithTag("Flesh"))
        for (const auto& c : enemy->components()) {
            const TypeInfo* type = c->typeInfo();
            if (type && type->Field("player") &&
                Registry::SetField(*c, "player", Data(std::string(kVehicle)), nullptr))
                ++turned;
        }
    Debug::Log("ActivateBigRig: the vehicle takes over; " + std::to_string(turned) +
               " enemies turn on it");
}

void AttachToTrailer::Start() {
    truckTrailer = GameObject::Find("AnimalTrailer(Clone)");
    GameObject* trailer = truckTrailer.get();
    if (!trailer) {
        Debug::LogWarning("AttachToTrailer: no \"AnimalTrailer(Clone)\" for \"" +
                          gameObject().Path() + "\"");
        return;
    }
    Transform& t = transform();
    t.SetParent(&trailer->transform(), true);
    if (gameObject().name == "ObjectWaypoint") {
        t.SetLocalPosition({0, 0, -1});
        t.SetLocalEulerAngles({-90, -90, 0});
    } else {
        t.SetLocalPosition(Vector3::zero());
    }
}

CONVOY_COMPONENT(ActivateBigRig) {
    t.field("BigRigUi", &ActivateBigRig::BigRigUi, "the driving UI, shown");
    t.field("ACTUI", &ActivateBigRig::ACTUI,
            "the on-foot UI (removed) and the on-foot player (tagged \"Player\": switched off)");
    t.field("ArmyTurck_cine", &ActivateBigRig::ArmyTurck_cine, "not used");
    t.field("bam", &ActivateBigRig::bam, "not used");
}

CONVOY_COMPONENT(AttachToTrailer) {
    t.field("truckTrailer", &AttachToTrailer::truckTrailer,
            "the animal trailer, found by its name at start");
}

}  // namespace convoy
