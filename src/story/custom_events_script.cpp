#include "story/custom_events_script.h"

#include "platform/core/debug.h"
#include "platform/core/registry.h"

namespace convoy {

namespace {
void Fire(const char* line, const CallbackList& list) {
    Debug::Log(line);
    list.Invoke();
}
}  // namespace

void CustomEventsScript::Invoke2KilledEvents() {
    Fire("2 dead", Dead2Events);
}
void CustomEventsScript::Invoke3KilledEvents() {
    Fire("3 dead", Dead3Events);
}
void CustomEventsScript::Invoke6KilledEvents() {
    Fire("6 dead", Dead6Events);
}
void CustomEventsScript::Invoke9KilledEvents() {
    Fire("9 dead", Dead9Events);
}
void CustomEventsScript::InvokeMoreKilledEvents() {
    Fire("Sec cam destroyed invoked", DeadMoreEvents);
}
void CustomEventsScript::InvokeExtraEvents() {
    Fire("Other events invoked", ExtraEvents);
}
void CustomEventsScript::InvokeCertainNumberOfObjectivesCompletedEvents() {
    Fire("Sec cam destroyed invoked", CertainNumberOfObjectivesCompletedEvents);
}

CONVOY_COMPONENT(CustomEventsScript) {
    t.field("Dead2Events", &CustomEventsScript::Dead2Events,
            "calls when 2 enemies are down (level 2 only)");
    t.field("Dead3Events", &CustomEventsScript::Dead3Events, "calls when 3 enemies are down");
    t.field("Dead6Events", &CustomEventsScript::Dead6Events, "calls when 6 enemies are down");
    t.field("Dead9Events", &CustomEventsScript::Dead9Events, "calls when 9 enemies are down");
    t.field("DeadMoreEvents", &CustomEventsScript::DeadMoreEvents,
            "calls when exactly 12 enemies are down");
    t.field("ExtraEvents", &CustomEventsScript::ExtraEvents,
            "calls for the scene's own bindings (InvokeExtraEvents)");
    t.field("CertainNumberOfObjectivesCompletedEvents",
            &CustomEventsScript::CertainNumberOfObjectivesCompletedEvents,
            "calls when the game manager's objective count is reached");
    t.op("Invoke2KilledEvents", &CustomEventsScript::Invoke2KilledEvents,
         "runs the list for the second kill");
    t.op("Invoke3KilledEvents", &CustomEventsScript::Invoke3KilledEvents,
         "runs the list for the third kill");
    t.op("Invoke6KilledEvents", &CustomEventsScript::Invoke6KilledEvents,
         "runs the list for the sixth kill");
    t.op("Invoke9KilledEvents", &CustomEventsScript::Invoke9KilledEvents,
         "runs the list for the ninth kill");
    t.op("InvokeMoreKilledEvents", &CustomEventsScript::InvokeMoreKilledEvents,
         "runs the list for the twelfth kill");
    t.op("InvokeExtraEvents", &CustomEventsScript::InvokeExtraEvents, "runs the extra list");
    t.op("InvokeCertainNumberOfObjectivesCompletedEvents",
         &CustomEventsScript::InvokeCertainNumberOfObjectivesCompletedEvents,
         "runs the list for the objectives completed");
}

}  // namespace convoy
