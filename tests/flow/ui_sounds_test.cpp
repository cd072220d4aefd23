// The interface's click sound and the stored sound settings.
#include "flow/ui_sounds.h"

#include "flow/volume_settings.h"
#include "flow_scene.h"
#include "platform/audio/audio_mixer.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"

namespace convoy::testing {
namespace {

class SoundSettingsTest : public FlowScene {
  protected:
    void SetUp() override {
        FlowScene::SetUp();
        Assets::SetRoots({CONVOY_SOURCE_DIR "/assets", CONVOY_BINARY_DIR "/assets"});
        SetAudioMixer(nullptr);
    }
    void TearDown() override {
        SetMixerVolumes({});
        FlowScene::TearDown();
    }
    static int Clicks() {
        int n = 0;
        for (auto& e : RecordingAudioMixer()->entries())
            if (e.what == "start" && e.clip == "Audio/click") ++n;
        return n;
    }
    template <class T>
    T* Control(const char* name, GameObject* parent) {
        return GameObject::Create(name, parent ? &parent->transform() : nullptr)->AddComponent<T>();
    }
};

TEST_F(SoundSettingsTest, ButtonsAndTogglesBelowTheCanvasClickExceptWhereItIsQuiet) {
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* panel = GameObject::Create("Panel", &canvas->transform());
    GameObject* quiet = GameObject::Create("Combat", &canvas->transform());
    auto* sounds = canvas->AddComponent<UISounds>();
    sounds->quietUnder = {quiet};
    auto* resume = Control<Button>("Resume", panel);
    auto* gears = Control<Toggle>("Gears", panel);
    auto* own = Control<Button>("Play", quiet);  // plays a sound of its own
    auto* elsewhere = Control<Button>("Other", nullptr);
    engine.Frame(kFrame);
    struct Case {
        std::function<bool()> click;
        int heard;
    };
    for (const Case& c :
         {Case{[&] { return resume->Click(); }, 1}, Case{[&] { return gears->Click(); }, 1},
          Case{[&] { return own->Click(); }, 0}, Case{[&] { return elsewhere->Click(); }, 0}}) {
        int before = Clicks();
        ASSERT_TRUE(c.click());
        EXPECT_EQ(Clicks() - before, c.heard);
    }
    // A button that does not take the click makes no sound; nor does a switched-off canvas.
    resume->interactable = false;
    EXPECT_FALSE(resume->Click());
    gears->Click();
    EXPECT_EQ(Clicks(), 3);
    sounds->SetEnabled(false);
    gears->Click();
    EXPECT_EQ(Clicks(), 3);
}

TEST_F(SoundSettingsTest, StoredVolumesReachTheMixerAtWakeAndSlidersStoreWhatTheyAreSetTo) {
    PlayerPrefs::SetInt("MasterVolume", 80);
    PlayerPrefs::SetInt("MusicVolume", 250);  // out of range: full
    GameObject* panel = GameObject::Create("Pause");
    panel->SetActive(false);
    auto* master = Control<Slider>("Master", panel);
    auto* effects = Control<Slider>("Effects", panel);
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->SetActive(false);
    auto* settings = canvas->AddComponent<VolumeSettings>();
    settings->MasterSlider = master;
    settings->EffectsSlider = effects;
    effects->onValueChanged.entries.push_back({canvas, "VolumeSettings", "SetEffects", Data(), {}});
    canvas->SetActive(true);  // wakes
    EXPECT_EQ(CurrentMixerVolumes(), (MixerVolumes{0.8f, 1, 1}));
    EXPECT_EQ(RecordingAudioMixer()->volumes(), (MixerVolumes{0.8f, 1, 1}));
    EXPECT_EQ(master->value, 80);
    EXPECT_EQ(effects->value, 100);
    EXPECT_EQ(effects->maxValue, 100);
    // The player drags the effects slider down.
    effects->SetValue(25.4f);
    EXPECT_EQ(PlayerPrefs::GetInt("EffectsVolume", -1), 25);
    EXPECT_EQ(CurrentMixerVolumes(), (MixerVolumes{0.8f, 1, 0.25f}));
    settings->SetMaster(0);
    EXPECT_EQ(PlayerPrefs::GetInt("MasterVolume", -1), 0);
    EXPECT_EQ(CurrentMixerVolumes().master, 0);
}

}  // namespace
}  // namespace convoy::testing
