#include "career/drop_location_script.h"

#include <algorithm>

#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"

namespace convoy {

namespace {
constexpr const char* kCrateTag = "MoneyCrate";

// The crate a collider belongs to: its own object, or the first one up its parents with the tag
// (a crate may be built of several colliders).
GameObject* CrateOf(Collider& c) {
    for (Transform* t = &c.transform(); t; t = t->parent())
        if (t->gameObject().tag == kCrateTag) return &t->gameObject();
    return nullptr;
}
}  // namespace

int DropLocationScript::ObjectivesDone() {
    GameObject* manager = GameObject::Find("GameManager");
    if (!manager) return -1;
    for (const auto& c : manager->components()) {
        Data d;
        if (Registry::GetField(*c, "noOfObjectivesDone", &d) && d.IsNumber())
            return int(d.AsNumber());
    }
    return -1;
}

void DropLocationScript::OnTriggerEnter(Collider& other) {
    GameObject* crate = CrateOf(other);
    if (!crate) return;
    // A crate of several colliders enters once.
    for (const ObjectRef& r : list)
        if (r.get() == crate) return;
    currentNumberCrates += 1;
    list.emplace_back(crate);
    Debug::Log("I AM YOUR FATHER");
    if (currentNumberCrates == goalNumberCrates) {
        Debug::Log("3 agaye hain, bus karo!");
        StartCoroutine(TakeCrates(), "TakeCrates");
    }
}

void DropLocationScript::OnTriggerExit(Collider& other) {
    GameObject* crate = CrateOf(other);
    if (!crate) return;
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const ObjectRef& r) { return r.get() == crate; });
    if (it == list.end()) return;
    list.erase(it);
    currentNumberCrates -= 1;
    Debug::Log("I AM NO LONGER YOUR FATHER");
}

Routine DropLocationScript::TakeCrates() {
    for (const ObjectRef& r : list)
        if (GameObject* crate = r.get()) crate->transform().SetParent(&transform(), true);
    ConditionFullfilledEvents.Invoke();
    if (gameManagerObjectiveNumberToInvokeCertainEvents == ObjectivesDone())
        GameManagerObjectivesFulfilledEvents.Invoke();
    co_await EndOfFrame();
}

CONVOY_COMPONENT(DropLocationScript) {
    t.field("goalNumberCrates", &DropLocationScript::goalNumberCrates, "crates needed in the zone");
    t.field("gameManagerObjectiveNumberToInvokeCertainEvents",
            &DropLocationScript::gameManagerObjectiveNumberToInvokeCertainEvents,
            "the combat game manager's objective count at which the second list fires too");
    t.field("currentNumberCrates", &DropLocationScript::currentNumberCrates,
            "crates now in the zone");
    t.field("ConditionFullfilledEvents", &DropLocationScript::ConditionFullfilledEvents,
            "calls made when the goal is reached");
    t.field("GameManagerObjectivesFulfilledEvents",
            &DropLocationScript::GameManagerObjectivesFulfilledEvents,
            "calls made too when the objective count matches");
    t.field("list", &DropLocationScript::list, "the crates in the zone");
    t.op("TakeCrates", &DropLocationScript::TakeCrates,
         "takes the crates over and fires the event lists");
}

}  // namespace convoy
