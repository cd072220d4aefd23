#pragma once
// The look of the whole scene: fog, sky and ambient light. A scene holds at most one enabled
// RenderSettings component; without one the defaults below apply. Game code changes the scene's
// look through RenderSettings::Active() (e.g. Active().fog = true).
#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/math.h"

namespace convoy {

enum class FogMode { Linear, Exponential, ExponentialSquared };

class RenderSettings : public Behaviour {
  public:
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor{0.6f, 0.65f, 0.7f, 1};
    float fogDensity = 0.01f;
    float fogStartDistance = 0;
    float fogEndDistance = 300;
    Color skyColor{0.32f, 0.52f, 0.82f, 1};  // top of the sky
    Color horizonColor{0.75f, 0.82f, 0.9f, 1};
    Color groundColor{0.35f, 0.33f, 0.3f, 1};  // below the horizon
    Color ambientLight{0.42f, 0.44f, 0.48f, 1};
    float cloudCover = 0;  // 0 a clear sky .. 1 clouds over most of it

    // The first enabled RenderSettings on an active object, else a run-wide default one.
    static RenderSettings& Active();
    // How much fog covers a surface at `distance` (0 none .. 1 fully fogged).
    float FogFactor(float distance) const;
};

}  // namespace convoy

CONVOY_ENUM(convoy::FogMode, "Linear", "Exponential", "ExponentialSquared");
