#include "navigation/map_manager.h"

#include <stdexcept>

#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/input/input.h"
#include "platform/ui/text.h"

namespace convoy {

namespace {
Pin* PinOf(GameObject* go) {
    return go ? go->GetComponent<Pin>() : nullptr;
}
}  // namespace

void Pin::Start() {
    _pinDirections = {{DirectionOf::Previous, LeftPin}, {DirectionOf::Next, RightPin}};
    if (HideIcon)
        if (auto* icon = gameObject().GetComponentInChildren<MeshRenderer>(true))
            icon->SetEnabled(false);
}

Pin* Pin::GetPinInDirection(DirectionOf direction) const {
    switch (direction) {
        case DirectionOf::Next:
            return RightPin.get();
        case DirectionOf::Previous:
            return LeftPin.get();
    }
    throw std::out_of_range("direction");
}

Pin* Pin::GetNextPin(const Pin* pin, const Pin* prevPin) const {
    Pin* left = LeftPin.get();
    if (left && left != pin && left != prevPin) return left;
    return RightPin.get();
}

void Character::Initialise(GameObject* mainMenuController, Pin* startPin) {
    _MainMenuController = mainMenuController;
    SetCurrentPin(startPin);
    PreviousPin = nullptr;
}

void Character::SetCurrentPin(Pin* pin) {
    currentPin_ = pin;
    _targetPin = nullptr;
    if (pin) transform().SetPosition(pin->transform().position());
    isMoving_ = false;
}

void Character::SetCurrentPinOp(GameObject* pin) {
    if (Pin* p = PinOf(pin))
        SetCurrentPin(p);
    else
        Debug::LogWarning("Character: SetCurrentPin needs an object with a Pin");
}

void Character::TrySetDirection(DirectionOf direction) {
    Pin* current = currentPin_.get();
    if (!current) return;
    if (Pin* pin = current->GetPinInDirection(direction)) {
        _targetPin = pin;
        isMoving_ = true;
    }
}

void Character::MoveToPin(Pin* pin) {
    _targetPin = pin;
    isMoving_ = true;
}

void Character::MoveToPinOp(GameObject* pin) {
    if (Pin* p = PinOf(pin))
        MoveToPin(p);
    else
        Debug::LogWarning("Character: MoveToPin needs an object with a Pin");
}

void Character::Update() {
    Pin* target = _targetPin.get();
    if (!target) return;
    Vector3 at = target->transform().position();
    if (Vector3::Distance(transform().position(), at) > kArrived) {
        transform().SetPosition(
            Vector3::MoveTowards(transform().position(), at, Speed * Time::deltaTime()));
        return;
    }
    if (target->IsAutomatic) {
        if (Pin* next = target->GetNextPin(currentPin_.get(), PreviousPin.get())) {
            PreviousPin = target;
            _targetPin = next;
            return;
        }
        // A dead end: waiting there for ever would lock the keys out; the marker stops.
    }
    SetCurrentPin(target);
}

void MapManager::Start() {
    convoy::Character* marker = Character.get();
    if (!marker) {
        Debug::LogWarning("MapManager: Character not set on \"" + gameObject().Path() + "\"");
        return;
    }
    if (!marker->CurrentPin()) {
        if (Pin* start = StartPin.get())
            marker->SetCurrentPin(start);
        else
            Debug::LogWarning("MapManager: StartPin not set on \"" + gameObject().Path() + "\"");
    }
    UpdateGui();
}

void MapManager::Update() {
    convoy::Character* marker = Character.get();
    if (!marker) return;
    if (!marker->IsMoving()) {
        if (Input::GetKeyUp(KeyCode::LeftArrow))
            marker->TrySetDirection(DirectionOf::Previous);
        else if (Input::GetKeyUp(KeyCode::RightArrow))
            marker->TrySetDirection(DirectionOf::Next);
    }
    if (!marker->IsMoving() && !(shown_ == marker->CurrentPin())) UpdateGui();
}

void MapManager::UpdateGui() {
    convoy::Character* marker = Character.get();
    Pin* pin = marker ? marker->CurrentPin() : nullptr;
    shown_ = pin;
    Text* label = SelectedLevelText.get();
    if (!pin || !label) return;
    label->SetText("Current Level: " + pin->SceneToLoad);
}

CONVOY_COMPONENT(Pin) {
    t.field("IsAutomatic", &Pin::IsAutomatic,
            "the marker passes through this pin without stopping");
    t.field("HideIcon", &Pin::HideIcon, "switch the pin's icon (its first MeshRenderer) off");
    t.field("ThisLevel", &Pin::ThisLevel, "the level id of the pin");
    t.field("SceneToLoad", &Pin::SceneToLoad, "the level name shown for the pin");
    t.field("LeftPin", &Pin::LeftPin, "the previous pin (left arrow), or none");
    t.field("RightPin", &Pin::RightPin, "the next pin (right arrow), or none");
}

CONVOY_COMPONENT(Character) {
    t.field("Speed", &Character::Speed, "walking speed of the marker, metres per second");
    t.field("_targetPin", &Character::_targetPin, "the pin walked to, or none");
    t.field("PreviousPin", &Character::PreviousPin, "the automatic pin last passed through");
    t.field("_MainMenuController", &Character::_MainMenuController,
            "the combat mode's menu (kept for it, not used by the marker)");
    t.op("SetCurrentPin", &Character::SetCurrentPinOp, "puts the marker on a pin at once");
    t.op("MoveToPin", &Character::MoveToPinOp, "walks the marker to a pin");
    t.op("TrySetDirection", &Character::TrySetDirectionOp,
         "walks the marker to the previous (0) or next (1) pin, when its pin has one");
}

CONVOY_COMPONENT(MapManager) {
    t.field("Character", &MapManager::Character, "the marker");
    t.field("StartPin", &MapManager::StartPin, "the pin the marker starts on");
    t.field("SelectedLevelText", &MapManager::SelectedLevelText,
            "shows \"Current Level: \" and the marker's pin");
    t.op("UpdateGui", &MapManager::UpdateGui, "shows the current pin's level name");
}

}  // namespace convoy
