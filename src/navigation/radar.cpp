#include "navigation/radar.h"

#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/registry.h"

namespace convoy {

namespace {
constexpr const char* kSprite = "radarSprite";

// A blip and its sprite go on one layer together.
void Show(GameObject* blip, int layer) {
    if (!blip) return;
    blip->layer = layer;
    if (Transform* sprite = blip->transform().Find(kSprite)) sprite->gameObject().layer = layer;
}
}  // namespace

void Radar::Start() {
    radarLayer_ = LayerMask::NameToLayer("Radar");
    invisibleLayer_ = LayerMask::NameToLayer("Invisible");
    GameObject* blip = radarPrefab.get();
    if (!blip && !trackedObjects.empty()) {
        Debug::LogWarning("Radar: no blip template on \"" + gameObject().Path() + "\"");
        return;
    }
    for (const ObjectRef& tracked : trackedObjects) {
        GameObject* object = tracked.get();
        if (!object) {
            // Keeps the lists in step with trackedObjects.
            radarObjects.emplace_back();
            borderObjects.emplace_back();
            continue;
        }
        Transform* at = &object->transform();
        radarObjects.emplace_back(Instantiate(blip, at->position(), Quaternion::identity(), at));
        borderObjects.emplace_back(Instantiate(blip, at->position(), Quaternion::identity(), at));
    }
}

void Radar::FixedUpdate() {
    const Vector3 centre = transform().position();
    size_t n = std::min(radarObjects.size(), borderObjects.size());
    for (size_t i = 0; i < n; ++i) {
        GameObject* blip = radarObjects[i].get();
        GameObject* edge = borderObjects[i].get();
        if (!blip) continue;  // its object is gone, and the blips with it
        Vector3 at = blip->transform().position();
        if (Vector3::Distance(at, centre) <= switchDistance) {
            Show(edge, invisibleLayer_);
            Show(blip, radarLayer_);
            continue;
        }
        Vector3 direction = (at - centre).normalized();
        if (Transform* help = helpTransform.get()) {
            help->LookAt(at);
            direction = help->forward();
        }
        if (edge) edge->transform().SetPosition(centre + direction * switchDistance);
        Show(edge, radarLayer_);
        Show(blip, invisibleLayer_);
    }
}

CONVOY_COMPONENT(Radar) {
    t.field("trackedObjects", &Radar::trackedObjects, "the objects shown on the minimap");
    t.field("radarObjects", &Radar::radarObjects,
            "one blip per tracked object, same order (made when the radar starts)");
    t.field("radarPrefab", &Radar::radarPrefab,
            "the blip template; its child \"radarSprite\" changes layer with it");
    t.field("borderObjects", &Radar::borderObjects,
            "one edge blip per tracked object, same order (made when the radar starts)");
    t.field("switchDistance", &Radar::switchDistance,
            "range in metres: farther objects show as an edge blip at this distance");
    t.field("helpTransform", &Radar::helpTransform,
            "a spare point turned towards a far blip to find its direction");
}

}  // namespace convoy
