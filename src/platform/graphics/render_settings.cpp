#include "platform/graphics/render_settings.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace convoy {

CONVOY_COMPONENT(RenderSettings) {
    t.field("fog", &RenderSettings::fog, "fog on or off");
    t.field("fogMode", &RenderSettings::fogMode,
            "Linear (start to end distance), Exponential or ExponentialSquared (density)");
    t.field("fogColor", &RenderSettings::fogColor, "colour far surfaces fade into");
    t.field("fogDensity", &RenderSettings::fogDensity, "density of exponential fog");
    t.field("fogStartDistance", &RenderSettings::fogStartDistance, "linear fog: where it begins");
    t.field("fogEndDistance", &RenderSettings::fogEndDistance,
            "linear fog: where it covers everything");
    t.field("skyColor", &RenderSettings::skyColor, "sky colour overhead");
    t.field("horizonColor", &RenderSettings::horizonColor, "sky colour at the horizon");
    t.field("groundColor", &RenderSettings::groundColor, "colour below the horizon");
    t.field("ambientLight", &RenderSettings::ambientLight,
            "light every lit surface gets from all around");
    t.field("cloudCover", &RenderSettings::cloudCover,
            "how much of the sky the drifting clouds cover: 0 clear .. 1 nearly overcast");
}

RenderSettings& RenderSettings::Active() {
    // Asked for by every camera every frame: kept, like the lights.
    static SceneComponents<RenderSettings> all;
    for (const Ref<RenderSettings>& ref : all.Get())
        if (RenderSettings* r = ref.get(); r && r->enabled() && r->gameObject().activeInHierarchy())
            return *r;
    static RenderSettings fallback;
    return fallback;
}

float RenderSettings::FogFactor(float d) const {
    if (!fog || d <= 0) return 0;
    float visible = 1;
    switch (fogMode) {
        case FogMode::Linear:
            // With start 100, end 300 and d 150, visible is 150 / 200 = 0.75, giving fog 0.25. An
            // end at or before the start would divide by zero or flip the sign, so it becomes a
            // hard step.
            visible = fogEndDistance > fogStartDistance
                          ? (fogEndDistance - d) / (fogEndDistance - fogStartDistance)
                          : (d >= fogEndDistance ? 0.0f : 1.0f);
            break;
        case FogMode::Exponential:
            visible = std::exp(-fogDensity * d);
            break;
        case FogMode::ExponentialSquared:
            visible = std::exp(-(fogDensity * d) * (fogDensity * d));
            break;
    }
    // Linear visibility leaves 0..1 outside the start to end range, hence the clamp.
    return 1.0f - Mathf::Clamp01(visible);
}

}  // namespace convoy
