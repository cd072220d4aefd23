#include "flow/volume_settings.h"

#include <algorithm>
#include <cmath>

#include "flow/progress_keys.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/slider.h"

namespace convoy {

namespace {
constexpr int kFull = 100;
int Stored(const char* key) {
    return std::clamp(PlayerPrefs::GetInt(key, kFull), 0, kFull);
}
}  // namespace

void VolumeSettings::Awake() {
    auto show = [](Slider* s, const char* key) {
        if (!s) return;
        s->minValue = 0;
        s->maxValue = float(kFull);
        s->SetValueWithoutNotify(float(Stored(key)));
    };
    show(MasterSlider.get(), progress::kMasterVolume);
    show(MusicSlider.get(), progress::kMusicVolume);
    show(EffectsSlider.get(), progress::kEffectsVolume);
    Apply();
}

void VolumeSettings::Apply() {
    auto part = [](const char* key) { return float(Stored(key)) / float(kFull); };
    SetMixerVolumes({part(progress::kMasterVolume), part(progress::kMusicVolume),
                     part(progress::kEffectsVolume)});
}

void VolumeSettings::Store(const char* key, float value) {
    int v = std::clamp(int(std::lround(value)), 0, kFull);
    if (PlayerPrefs::GetInt(key, kFull) != v) PlayerPrefs::SetInt(key, v);
    Apply();
}

void VolumeSettings::SetMaster(float value) {
    Store(progress::kMasterVolume, value);
}
void VolumeSettings::SetMusic(float value) {
    Store(progress::kMusicVolume, value);
}
void VolumeSettings::SetEffects(float value) {
    Store(progress::kEffectsVolume, value);
}

CONVOY_COMPONENT(VolumeSettings) {
    t.field("MasterSlider", &VolumeSettings::MasterSlider,
            "slider of the master volume (0..100), set when the component wakes");
    t.field("MusicSlider", &VolumeSettings::MusicSlider, "slider of the music volume (0..100)");
    t.field("EffectsSlider", &VolumeSettings::EffectsSlider,
            "slider of the effects volume (0..100)");
    t.op("SetMaster", &VolumeSettings::SetMaster,
         "stores the master volume (0..100) and applies it at once");
    t.op("SetMusic", &VolumeSettings::SetMusic,
         "stores the music volume (0..100) and applies it at once");
    t.op("SetEffects", &VolumeSettings::SetEffects,
         "stores the effects volume (0..100) and applies it at once");
}

}  // namespace convoy
