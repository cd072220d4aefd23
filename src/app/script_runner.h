#pragma once
// The script runner of convoy-sim (--script FILE): a JSON array of steps run in order.
//
//   {"wait": seconds}                   real time (passes while the game is paused)
//   {"wait_for": {"kind": K, F: V...}}  the next transcript event of kind K with those fields,
//                                       counted from the moment the step starts
//   {"click": SELECTOR}                 a Button's click (ignored, with a warning, unless the
//                                       button is active, enabled and interactable)
//   {"call": {"on": SELECTOR, "component": TYPE, "op": NAME, "arg": V}}
//                                       a registered operation; an object argument is a selector
//   {"key": "back" | NAME}              a key tapped for one frame ("back" is the device back key)
//   {"autopilot": true | false}
//   {"drive": {"accelerator": a, "brake": b, "steer": s}}
//                                       held until the next drive step (missing values are 0)
//
// Selectors: an object path from a root ("Canvas/FirstScreen/Play"; an active object first, else
// an inactive one), or "@Type" — the first active object with a component of that registered
// type — with field filters: "@LevelUnlocker[ID=2]", "@Stop[TYPE=PickUp][ID=1]".
//
// Steps that act (click, call, key, autopilot, drive) run back to back before a frame; waits hold
// the script across frames. A malformed script or step is an error before the first frame; an
// unresolved selector or a failing call stops the run when it is reached; both name the step.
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
