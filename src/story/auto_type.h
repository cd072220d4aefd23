#pragma once
// The typewriter on a text label: it types a line into the label one character every 0.03 s of
// real time, so a line goes on typing while the game is paused. Every dialogue line, objective
// and briefing of the story reaches the screen through it.
//
// Enabling the component empties the label and types `story`. Others start the routine by name,
// StartCoroutine("PlayText", line) on the label's AutoType; to replace a line that may still be
// typing, stop "PlayText" there first: two lines started over each other both append to the
// label, letter by letter, interleaved.
//
// While a line types, the panel's way on is blocked: the image of the label's sibling "OK" is
// switched off (the OK button is hidden), or, for a menu description, the sibling
// "LevelStartButton" is not interactable. Both come back 0.03 s after the last character. A
// label without that sibling still types (and says so once in the log).
//
// Letters are due at fixed times from the start of the line (a line of n characters takes
// n x 0.03 s at any frame rate): a frame that comes late types every letter that is due.
//
// The keys are heard: `keySound` ticks at every other letter of a line (the first included;
// spaces are silent), heard everywhere alike; an empty keySound types silently.
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace convoy {

class Text;

class AutoType : public Behaviour {
  public:
    Ref<Text> txt;
    std::string story;
    bool isMenuDescription = false;
    std::string keySound = "Audio/Typewriter";
    float keyVolume = 0.3f;

    // Real seconds between two letters.
    static constexpr double kLetterTime = 0.03;

    void OnEnable() override;
    Routine PlayText(std::string line);

  private:
    void SetBlocked(bool blocked);
    bool warnedNoLabel_ = false;
    bool warnedNoControl_ = false;
};

}  // namespace convoy
