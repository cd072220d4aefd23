#pragma once
// The world-map selector: pins linked left and right, and a marker that walks from pin to pin.
//
// Pin: a stop on the map. GetPinInDirection gives its neighbour on one side; GetNextPin says
// where a marker passing through goes on (the left neighbour unless that is where it came from,
// else the right one). An automatic pin is passed through without stopping.
//
// Character: the marker. It walks at Speed towards its target pin; on arriving at a pin it stops
// there (CurrentPin), or, at an automatic pin, walks straight on to the pin after it. While it
// passes automatic pins CurrentPin stays the pin it set off from. An automatic pin with nowhere
// to go on is stopped at, like any other.
//
// MapManager: the arrow keys walk the marker (left: the previous pin, right: the next; on the
// frame a key is released, left first; ignored while the marker moves). When it starts it puts
// the marker on StartPin (unless the marker already stands on a pin), and it writes "Current
// Level: " and the pin's SceneToLoad into SelectedLevelText whenever the marker stops on a new pin.
#include <map>
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace convoy {

class Text;

enum class DirectionOf { Previous = 0, Next = 1 };

class Pin : public Behaviour {
  public:
    bool IsAutomatic = false;
    bool HideIcon = false;
    int ThisLevel = 0;
    std::string SceneToLoad;
    Ref<Pin> LeftPin;
    Ref<Pin> RightPin;

    void Start() override;
    // The neighbour on that side (nullptr when there is none); std::out_of_range("direction")
    // for a value that is neither Previous nor Next.
    Pin* GetPinInDirection(DirectionOf direction) const;
    // Where a marker that came here from `prevPin`, having set off from `pin`, goes on.
    Pin* GetNextPin(const Pin* pin, const Pin* prevPin) const;

  private:
    std::map<DirectionOf, Ref<Pin>> _pinDirections;
};

class Character : public Behaviour {
  public:
    float Speed = 3;
    Ref<Pin> _targetPin;
    Ref<Pin> PreviousPin;
    ObjectRef _MainMenuController;

    bool IsMoving() const { return isMoving_; }
    Pin* CurrentPin() const { return currentPin_.get(); }

    void Initialise(GameObject* mainMenuController, Pin* startPin);
    void SetCurrentPin(Pin* pin);
    void TrySetDirection(DirectionOf direction);
    void MoveToPin(Pin* pin);
    void Update() override;

    // Scene and script forms of the operations (pins given as their objects).
    void SetCurrentPinOp(GameObject* pin);
    void MoveToPinOp(GameObject* pin);
    void TrySetDirectionOp(int direction) { TrySetDirection(DirectionOf(direction)); }

    static constexpr float kArrived = 0.02f;  // metres from a pin that count as on it

  private:
    bool isMoving_ = false;
    Ref<Pin> currentPin_;
};

class MapManager : public Behaviour {
  public:
    Ref<convoy::Character> Character;
    Ref<Pin> StartPin;
    Ref<Text> SelectedLevelText;

    void Start() override;
    void Update() override;
    void UpdateGui();

  private:
    Ref<Pin> shown_;  // the pin whose level the text shows
};

}  // namespace convoy
