#include "platform/shooter_kit/kit_audio.h"

#include <algorithm>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace convoy {

GameObject* PlayClipAtPoint(const std::string& clip, const Vector3& position,
                            const ClipAtPointSettings& settings) {
    if (!Engine::CurrentOrNull()) return nullptr;
    GameObject* go = GameObject::Create("One shot audio");
    go->transform().SetPosition(position);
    auto* src = go->AddComponent<AudioSource>();
    src->playOnAwake = false;
    src->volume = settings.volume;
    src->spatialBlend = settings.spatialBlend;
    src->pitch = settings.pitch;
    src->minDistance = settings.minDistance;
    src->maxDistance = settings.maxDistance;
    src->SetClip(clip);
    src->Play();
    // The clip's length at its pitch, then the object goes (at once for a missing clip). Sounds
    // play on real time; a slowed or paused game keeps the object a little longer, never less.
    auto data = src->clipData();
    float length = data ? data->length() / std::max(0.05f, settings.pitch) : 0.0f;
    Destroy(go, length + 0.1f);
    return go;
}

}  // namespace convoy
