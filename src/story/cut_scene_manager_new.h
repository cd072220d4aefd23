#pragma once
// The intro cut-scene chains of the combat levels, on the "GameManager" object. The HUD starts
// the chain after the level's title (StartCutScenes(0)) when hasCutscene is set; each cut-scene
// of Intro_CutScenes plays 9 s in order:
//   0 s  the cut-scene object switches on
//   1 s  its caption over the picture opens (cutscenes_Texts_Cam), its sound plays
//   5 s  the caption closes and the HUD's fade panel closes over the picture
//   7 s  the caption on black shows (cutscenes_Texts_Black)
//   9 s  caption and cut-scene off, the fade opens again; on to the next cut-scene.
// After the last one the HUD's tutorial introduction opens, the minimap overlay comes on, the
// scene object "CutScenes_Samaan" (the cut-scenes' own set) goes off and the fog with it.
// Caption lists may be empty or shorter than the chain: the captions they lack are skipped.
//
// CutsceneLevelManager opens a cut-scene level's first dialogue `delay` seconds after it starts
// and sets its first character talking (the character's ExtrasScript, state "TalkingPointing").
//
// CustomCameraCounter counts the broken cameras of a combat objective: each UpdateCounter (bound
// in the scene to the break) adds one and shows "n / totalCams" on the first label under
// CounterUI. It counts on past totalCams.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace convoy {

class CombatHud;

class CutSceneManager_New : public Behaviour {
  public:
    bool hasCutscene = false;
    std::vector<ObjectRef> Intro_CutScenes;
    std::vector<ObjectRef> cutscenes_Texts_Black;
    std::vector<ObjectRef> cutscenes_Texts_Cam;
    int currentCutScene = 0;
    int currentText = 0;
    int currentTextCam = 0;
    Ref<CombatHud> uicontroller;

    static constexpr double kShowPicture = 1;
    static constexpr double kCaptionOverPicture = 4;
    static constexpr double kFadeOut = 2;
    static constexpr double kCaptionOnBlack = 2;

    void Start() override;
    void StartCutScenes(int cutSceneNo);
    Routine PlayCutScene(int n);

  private:
    CombatHud* Hud();
};

class CutsceneLevelManager : public Behaviour {
  public:
    ObjectRef firstDialogue;
    ObjectRef firstCharacter;
    int delay = 2;

    void Start() override;
    Routine OpenFirstDialogue();
};

class CustomCameraCounter : public Behaviour {
  public:
    ObjectRef CounterUI;
    int noOfBrokenCams = 0;
    int totalCams = 6;

    void UpdateCounter();
};

}  // namespace convoy
