/*
 * Registers the light's scene fields and picks the main light by scanning the lights in the scene
 * afresh on every call.
 */
#include "platform/graphics/light.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace convoy {

CONVOY_COMPONENT(Light) {
    t.field("type", &Light::type, "Directional: shines along the object's forward axis");
    t.field("color", &Light::color, "colour of the light");
    t.field("intensity", &Light::intensity, "brightness multiplier");
}

Light* Light::Main() {
    Light* best = nullptr;
    // The strict comparison keeps the first light found when two share the highest intensity.
    for (Light* l : FindObjectsOfType<Light>())
        if (l->enabled() && (!best || l->intensity > best->intensity)) best = l;
    return best;
}

Vector3 Light::direction() const {
    return transform().forward();
}

}  // namespace convoy
