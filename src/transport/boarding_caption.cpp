#include "transport/boarding_caption.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/ui/text.h"
#include "transport/orvo_pick_and_drop.h"

namespace convoy {

namespace {
constexpr float kLookEvery = 0.5f;  // real seconds between two looks for a boarding stop
// A pick-up holds the vehicle from its check-in until its last passenger is on board, then
// switches itself off.
bool Boarding(const OrvoPickAndDrop* s) {
    return s && s->gameObject().activeInHierarchy() && s->TYPE == "PickUp" && s->checkedIn;
}
}  // namespace

void BoardingCaption::Start() {
    if (GameObject* p = Panel.get()) p->SetActive(false);
}

void BoardingCaption::Update() {
    if (!Boarding(stop_.get())) {
        stop_ = nullptr;
        look_ -= Time::unscaledDeltaTime();
        if (look_ <= 0) {
            look_ = kLookEvery;
            for (const Ref<OrvoPickAndDrop>& r : stops_.Get())
                if (OrvoPickAndDrop* s = r.get(); Boarding(s) && s->Passengers > 0) {
                    stop_ = s;
                    total_ = s->Passengers;  // nobody is on board yet when boarding begins
                    break;
                }
        }
    }
    GameObject* panel = Panel.get();
    OrvoPickAndDrop* s = stop_.get();
    if (panel && panel->activeSelf() != (s != nullptr)) panel->SetActive(s != nullptr);
    if (!s) return;
    if (s->Passengers > total_) total_ = s->Passengers;
    if (Text* t = Caption.get())
        t->SetText("Soldiers boarding: " + std::to_string(total_ - s->Passengers) + " of " +
                   std::to_string(total_));
}

CONVOY_COMPONENT(BoardingCaption) {
    t.field("Panel", &BoardingCaption::Panel, "shown while passengers board, hidden otherwise");
    t.field("Caption", &BoardingCaption::Caption,
            "label that reads \"Soldiers boarding: 2 of 3\" (on board of all)");
}

}  // namespace convoy
