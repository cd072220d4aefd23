#pragma once
// The sound settings: the master, music and effects volumes, each 0..100, stored under
// "MasterVolume", "MusicVolume" and "EffectsVolume" (100 when absent) and handed to the mixer
// whenever they change. The stored values reach the mixer when the component wakes (the menu's
// at boot, a level's with its scene), so what the player set holds from the first sound of a
// run. Sliders (0..100) show the values and set them through their change lists (SetMaster,
// SetMusic, SetEffects given the slider's value).
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace convoy {

class Slider;

class VolumeSettings : public Behaviour {
  public:
    Ref<Slider> MasterSlider;
    Ref<Slider> MusicSlider;
    Ref<Slider> EffectsSlider;

    void Awake() override;
    void SetMaster(float value);
    void SetMusic(float value);
    void SetEffects(float value);

  private:
    void Store(const char* key, float value);
    void Apply();
};

}  // namespace convoy
