#pragma once
// Positional one-shot sounds: a sound played once at a place in the world, from a short-lived
// object of its own that goes when the clip ends. The defaults are the combat scenes' settings
// (volume 0.75, fully positional, pitch 1, heard in full within 30 m and fading out to 500 m).
#include <string>

#include "platform/core/math.h"

namespace convoy {

class GameObject;

struct ClipAtPointSettings {
    float volume = 0.75f;
    float spatialBlend = 1.0f;
    float pitch = 1.0f;
    float minDistance = 30.0f;
    float maxDistance = 500.0f;
};

// Plays `clip` (a resource path, "Audio/Explosion") at `position`; returns the sound's object
// (removed by itself), or nullptr when there is no running scene. A missing clip plays nothing
// and is logged once, as for every audio source.
GameObject* PlayClipAtPoint(const std::string& clip, const Vector3& position,
                            const ClipAtPointSettings& settings = {});

}  // namespace convoy
