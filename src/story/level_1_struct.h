#pragma once
// The story of the transport levels, on the level's UI canvas object.
//
//  - Opening briefing (at start, by "LevelNumber"): level 5 opens the dialogue panel with
//    "Leave the base." for 5 s and leaves the vehicle free. Every other level holds the vehicle
//    (all axes frozen), opens the objective panel and types the level's objective (levels 1, 2,
//    4 and 6; other levels keep the text the panel carries). The panel's OK button
//    (OnObjectiveOk) closes it, shows the HUD and gives the vehicle back.
//  - After the pick-up: the stop sets Picked; on the next physics step the script clears it and
//    plays the passengers' chat of the level (1, 2, 4 or 6; none elsewhere), each line typed
//    onto the dialogue panel with its speaker's portrait. Picked set twice plays it twice.
//  - The radio call (RadioCall), started by a Cinematic volume: the sergeant's call for help,
//    then the pick-up point is switched on and the vehicle's arrow pointed at it.
// The chat and the radio call are independent routines on the same panel: a scene that lets
// them overlap gets their lines and panel toggles interleaved. All waits are in game time.
//  - A chat longer than the road: the drop-off that the vehicle reaches while the passengers
//    are still talking holds the vehicle and calls HurryChat. The rest of the chat then comes at
//    reading pace (each line held as long as it takes to read, never longer than its own wait),
//    and the dialogue panel's "Next" button (shown only then) goes on to the next line at once.
//    The stop carries on when the chat is over (chatPlaying false).
//
// Cinematic is the radio call's trigger volume: the first "Player" collider to enter it starts
// RadioCall of the Level_1_Struct on its Canvas object (the routine runs on the Cinematic).
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace convoy {

class Image;
class Collider;

class Level_1_Struct : public Behaviour {
  public:
    ObjectRef HUD;
    ObjectRef CurrentObjectivePanel;
    ObjectRef MessagePanel;
    ObjectRef PlayerCharacter;
    ObjectRef EntryPoint;
    ObjectRef PickUpPoint;
    std::string char1, char2, char3;  // portraits of Adam, Carl and the sergeant
    Ref<Image> MessagePanelImage;
    ObjectRef CurrentPointText;
    ObjectRef MessagePointText;
    bool Picked = false;
    bool Droped = false;
    int LevelNumber = 0;
    bool chatPlaying = false;  // the passengers' chat is under way

    void Start() override;
    void FixedUpdate() override;

    void OnObjectiveOk();
    Routine LevelStartBreif();
    Routine AiChat();
    Routine RadioCall();
    void HurryChat();
    void NextLine();

    // How long a line is held when the chat is hurried: time to read it, within its own wait.
    static double ReadingTime(const char* line, double wait);

    // One step of a scripted exchange: optionally open the panel, show a speaker's line, close
    // it, then wait.
    enum class Speaker { None, Adam, Carl, Sergeant };
    struct Step {
        bool open = false;
        Speaker who = Speaker::None;
        const char* line = nullptr;
        bool close = false;
        double wait = 0;
    };

  private:
    Routine Play(const Step* steps, size_t count);
    void Show(Speaker who);
    void Hold(bool held);
    void ShowNext(bool shown);
    bool hurry_ = false;     // the rest of the chat at reading pace
    bool skipLine_ = false;  // Next pressed: the current line's wait ends now
};

class Cinematic : public Behaviour {
  public:
    ObjectRef Tower, TowerLocation, Board, BoardLocation;
    ObjectRef Canvas;
    bool StartAnimating = false;
    bool checkedIn = false;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace convoy
