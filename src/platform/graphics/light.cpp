#include "platform/graphics/light.h"

#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace convoy {

CONVOY_COMPONENT(Light) {
    t.field("type", &Light::type, "Directional: shines along the object's forward axis");
    t.field("color", &Light::color, "colour of the light");
    t.field("intensity", &Light::intensity, "brightness multiplier");
    t.field("shadows", &Light::shadows, "the main light throws shadows");
    t.field("shadowStrength", &Light::shadowStrength,
            "how much of the light a shadow takes away (0 none, 1 all but the ambient light)");
    t.field("shadowDistance", &Light::shadowDistance,
            "how far in front of the camera shadows reach, in metres; they fade out there");
}

Light* Light::Main() {
    // Asked for several times a frame (the shadow map, every camera): the lights are kept, and the
    // scene is walked again only when something joins it.
    static SceneComponents<Light> lights;
    Light* best = nullptr;
    for (const Ref<Light>& r : lights.Get())
        if (Light* l = r.get(); l && l->enabled() && l->gameObject().activeInHierarchy() &&
                                (!best || l->intensity > best->intensity))
            best = l;
    return best;
}

Vector3 Light::direction() const {
    return transform().forward();
}

}  // namespace convoy
