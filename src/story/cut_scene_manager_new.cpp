#include "story/cut_scene_manager_new.h"

#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/graphics/render_settings.h"
#include "platform/ui/text.h"
#include "story/combat_hud.h"
#include "story/story_ui.h"

namespace convoy {

namespace {
constexpr const char* kCaller = "CutSceneManager_New";

// The entry at `i`, or nullptr when the list is too short for it (a caption it lacks).
GameObject* At(const std::vector<ObjectRef>& list, int i) {
    return i >= 0 && size_t(i) < list.size() ? list[size_t(i)].get() : nullptr;
}
}  // namespace

void CutSceneManager_New::Start() {
    if (GameObject* ui = GameObject::Find("UIController"))
        uicontroller = ui->GetComponent<CombatHud>();
}

CombatHud* CutSceneManager_New::Hud() {
    if (!uicontroller) Start();
    return uicontroller.get();
}

void CutSceneManager_New::StartCutScenes(int cutSceneNo) {
    StartCoroutine("PlayCutScene", Data(cutSceneNo));
}

Routine CutSceneManager_New::PlayCutScene(int n) {
    GameObject* scene = At(Intro_CutScenes, n);
    if (!scene) {
        Debug::LogWarning(std::string(kCaller) + ": no cut-scene " + std::to_string(n));
        co_return;
    }
    scene->SetActive(true);
    co_await Wait(kShowPicture);
    if (GameObject* caption = At(cutscenes_Texts_Cam, currentTextCam))
        story::TogglePanel(caption, kCaller);
    if ((scene = At(Intro_CutScenes, n)))
        if (auto* sound = scene->GetComponent<AudioSource>()) sound->Play();
    co_await Wait(kCaptionOverPicture);
    if (GameObject* caption = At(cutscenes_Texts_Cam, currentTextCam))
        story::TogglePanel(caption, kCaller);
    CombatHud* hud = Hud();
    story::TogglePanel(hud ? hud->FadePanelObject() : nullptr, kCaller);
    co_await Wait(kFadeOut);
    if (GameObject* caption = At(cutscenes_Texts_Black, currentText)) caption->SetActive(true);
    co_await Wait(kCaptionOnBlack);
    if (GameObject* caption = At(cutscenes_Texts_Black, currentText)) caption->SetActive(false);
    if ((scene = At(Intro_CutScenes, n))) scene->SetActive(false);
    hud = Hud();
    story::TogglePanel(hud ? hud->FadePanelObject() : nullptr, kCaller);
    ++currentCutScene;
    ++currentText;
    ++currentTextCam;
    if (size_t(currentCutScene) < Intro_CutScenes.size()) {
        StartCoroutine("PlayCutScene", Data(currentCutScene));
        co_return;
    }
    if (hud) {
        story::TogglePanel(hud->TutorialIntroPanelObject(), kCaller);
        hud->EnableMinimapOverlay();
    } else {
        Debug::LogWarning(std::string(kCaller) + ": no combat HUD on \"UIController\"");
    }
    if (GameObject* set = GameObject::Find("CutScenes_Samaan")) set->SetActive(false);
    RenderSettings::Active().fog = false;
}

void CutsceneLevelManager::Start() {
    StartCoroutine("OpenFirstDialogue");
}

Routine CutsceneLevelManager::OpenFirstDialogue() {
    co_await Wait(double(delay));
    story::TogglePanel(firstDialogue.get(), "CutsceneLevelManager");
    GameObject* character = firstCharacter.get();
    std::string error;
    if (!character || !Registry::CallOn(*character, "ExtrasScript", "SetAnimState",
                                        OpArg{Data(std::string("TalkingPointing")), {}}, &error))
        Debug::LogWarning("CutsceneLevelManager: the first character does not talk" +
                          (error.empty() ? std::string(" (not set)") : ": " + error));
}

void CustomCameraCounter::UpdateCounter() {
    ++noOfBrokenCams;
    GameObject* ui = CounterUI.get();
    Text* label = ui ? ui->GetComponentInChildren<Text>(true) : nullptr;
    if (!label) {
        Debug::LogWarning("CustomCameraCounter: CounterUI has no label");
        return;
    }
    label->SetText(std::to_string(noOfBrokenCams) + " / " + std::to_string(totalCams));
}

CONVOY_COMPONENT(CutSceneManager_New) {
    t.field("hasCutscene", &CutSceneManager_New::hasCutscene,
            "the level opens with the cut-scene chain (read by the HUD)");
    t.field("Intro_CutScenes", &CutSceneManager_New::Intro_CutScenes,
            "the cut-scene objects, played in order, 9 s each");
    t.field("cutscenes_Texts_Black", &CutSceneManager_New::cutscenes_Texts_Black,
            "captions shown on black after each cut-scene (may be fewer)");
    t.field("cutscenes_Texts_Cam", &CutSceneManager_New::cutscenes_Texts_Cam,
            "caption panels (UITween) over each cut-scene's picture (may be fewer)");
    t.field("currentCutScene", &CutSceneManager_New::currentCutScene, "cut-scenes played so far");
    t.field("currentText", &CutSceneManager_New::currentText, "black captions used so far");
    t.field("currentTextCam", &CutSceneManager_New::currentTextCam, "picture captions used so far");
    t.op("StartCutScenes", &CutSceneManager_New::StartCutScenes,
         "plays the chain from the cut-scene of that index");
    t.op("PlayCutScene", &CutSceneManager_New::PlayCutScene,
         "plays one cut-scene with its captions, then the next or the tutorial");
}

CONVOY_COMPONENT(CutsceneLevelManager) {
    t.field("firstDialogue", &CutsceneLevelManager::firstDialogue,
            "the first dialogue panel (UITween)");
    t.field("firstCharacter", &CutsceneLevelManager::firstCharacter,
            "the character (ExtrasScript) who speaks first");
    t.field("delay", &CutsceneLevelManager::delay, "seconds before the first dialogue opens");
    t.op("OpenFirstDialogue", &CutsceneLevelManager::OpenFirstDialogue,
         "waits delay seconds, opens the first dialogue and sets its speaker talking");
}

CONVOY_COMPONENT(CustomCameraCounter) {
    t.field("CounterUI", &CustomCameraCounter::CounterUI,
            "object whose first label shows \"broken / total\"");
    t.field("noOfBrokenCams", &CustomCameraCounter::noOfBrokenCams, "cameras broken so far");
    t.field("totalCams", &CustomCameraCounter::totalCams, "cameras the objective holds");
    t.op("UpdateCounter", &CustomCameraCounter::UpdateCounter,
         "counts one more broken camera and shows the count");
}

}  // namespace convoy
