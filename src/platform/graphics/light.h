#pragma once
// A directional light: shines along its object's forward axis on every lit surface. The main
// light (the sun) throws shadows around whatever the scene's camera looks at.
#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/math.h"

namespace convoy {

enum class LightType { Directional };

class Light : public Behaviour {
  public:
    LightType type = LightType::Directional;
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1;
    bool shadows = true;
    float shadowStrength = 0.85f;
    float shadowDistance = 50;

    // The brightest enabled light on an active object, or nullptr.
    static Light* Main();
    Vector3 direction() const;  // the way the light travels, world space
};

}  // namespace convoy

CONVOY_ENUM(convoy::LightType, "Directional");
