#pragma once
// The script runner of convoy-sim and convoy (--script FILE): a JSON array of steps run in order.
// README.md lists the steps and the transcript kinds for those who write scripts.
//
//   {"wait": seconds}                   real time (passes while the game is paused)
//   {"wait_for": {"kind": K, F: V...}}  the next transcript event of kind K with those fields,
//                                       counted from the moment the step starts
//   {"wait_for": {"kind": "field", "on": SELECTOR, "component": TYPE, "field": NAME,
//                 "value": V | "below": n | "above": n}}
//                                       a field's value, read before each frame (also at once);
//                                       below/above are for numbers and may be given together
//   {"click": SELECTOR}                 a press in the middle of the button on the reference
//                                       screen, through the window's hit test: what is on top
//                                       there takes it (a covering panel, a fade, a full-screen
//                                       ad), and the log says so; an inactive, disabled or not
//                                       interactable button is not pressed (a warning)
//   {"call": {"on": SELECTOR, "component": TYPE, "op": NAME, "arg": V}}
//                                       a registered operation; an object argument is a selector
//   {"key": "back" | NAME}              a key tapped for one frame ("back" is the device back key)
//   {"autopilot": true | false}         also ends a held drive
//   {"drive": {"accelerator": a, "brake": b, "steer": s, "handbrake": h}}
//                                       at once, then held before every frame until the next
//                                       drive, autopilot or release (missing values are 0;
//                                       handbrake 0..1 or true/false)
//   {"release": true}                   lets go of a held drive (its controls go to 0, once)
//   {"set": {"on": SELECTOR, "component": TYPE, "field": NAME, "value": V}}
//                                       any registered field, as a scene file writes it (a
//                                       reference is the path of an active object)
//   {"get": {"on": SELECTOR, "component": TYPE, "field": NAME}}
//                                       writes `field {path, component, field, value}`
//
// Selectors: an object path from a root ("Canvas/FirstScreen/Play"; an active object first, else
// an inactive one), or "@Type" — the first active object with a component of that registered
// type — with field filters: "@LevelUnlocker[ID=2]", "@Stop[TYPE=PickUp][ID=1]".
//
// Steps that act run back to back before a frame; waits hold the script across frames. A
// malformed script or step (an unknown type or field too) is an error before the first frame; an
// unresolved selector or a failing call, set or get stops the run when it is reached; both name
// the step.
#include <memory>
#include <string>
#include <vector>

#include "app/sim_extension.h"
#include "platform/core/data.h"

namespace convoy {

class GameObject;

// A parsed selector.
struct Selector {
    std::string text;
    std::string path;  // a path selector
    std::string type;  // "@Type" selector
    std::vector<std::pair<std::string, Data>> filters;
    // False with *error for a malformed selector or an unknown type or field.
    static bool Parse(const std::string& text, Selector* out, std::string* error);
    // The object it names now, or nullptr.
    GameObject* Resolve() const;
};

// Builds a runner from a script's text; nullptr with *error (naming the step) when it is bad.
// `name` is the file's name for messages.
std::unique_ptr<SimExtension> MakeScriptRunner(const std::string& scriptText,
                                               const std::string& name, std::string* error);

}  // namespace convoy
