#pragma once
// The bus store of the career menu.
//
// PlayerCharacterStore is the record of one bus, on the parent of its showcase point: its name,
// figures and price, and whether it is owned. The first time the store runs it writes the
// record's `locked` (1 = owned from the start) under "locked " + ID; from then on the key says.
//
// BusSelection is the store window: Next and Back step through the four buses (the choice is
// kept as "Skin", the bus the career drives), and while the window shows (ShowCase) the menu
// camera glides to the shown bus's showcase point, the bus's light comes on, its name, speed,
// fuel figure and price are written, and its state shows: owned (Select) or for sale (padlock
// and Purchase), its figures also as bars. PurchaseBus buys the shown bus with the career cash
// ("Cash"); with too little cash nothing changes and a short message says what is missing. With the
// window closed the camera drifts back to the menu's origin.
//
// Turntable turns a showcase stand; BusLivery puts the bus of the store's choice on the road.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace convoy {

class Text;
class Slider;

class PlayerCharacterStore : public Behaviour {
  public:
    std::string name;
    std::string fuelConsumption;
    int value = 0;
    int speed = 0;
    int locked = 0;
    int ID = 0;
    int fuel = 0;
    int health = 0;

    void Start() override;
    // Writes the record's initial ownership unless the store already holds one.
    void SettleKey() const;
    bool Owned() const;
};

class BusSelection : public Behaviour {
  public:
    int BusSelectionNumber = 0;
    std::vector<Ref<Transform>> PointsToFollow;
    std::vector<ObjectRef> BusLights;
    ObjectRef Camera;
    ObjectRef PurchaseBtn;
    ObjectRef SelectBtn;
    ObjectRef LockedImage;
    Ref<Text> NameText;
    Ref<Text> SpeedText;
    Ref<Text> Fuel;
    Ref<Text> Value;
    Ref<Text> UserCash;
    Ref<Slider> SpeedBar;
    Ref<Slider> FuelBar;
    Ref<Slider> HealthBar;
    int cash = 0;
    bool ShowCase = false;
    ObjectRef TurningPoint;
    bool Locked = false;
    Vector3 currentPos;
    Vector3 MoveToPos;
    bool keepMoving = false;
    bool forward = false;
    Vector3 forCamPos;
    float speed = 0;

    static constexpr int kLastBus = 3;

    void Start() override;
    void FixedUpdate() override;

    void Next();
    void Back();
    void PurchaseBus();

    // The record of the bus shown (on the parent of its showcase point), or nullptr.
    PlayerCharacterStore* Shown() const;

  private:
    void ShowBus(PlayerCharacterStore& s, Transform& point, float dt);
    void Drift(float dt);
};

class Turntable : public Behaviour {
  public:
    float degreesPerSecond = 20;
    void Update() override;
};

// On the bus: shows the body of the bus chosen in the store ("Skin", 0 to 3) and hides the
// others, and gives the bus that body's engine torque and tank. Entries missing from the lists
// leave the prefab's values.
class BusLivery : public Behaviour {
  public:
    std::vector<ObjectRef> Bodies;
    std::vector<float> maxTorque;
    std::vector<float> fullTankMetres;
    int chosen = -1;  // the bus put on the road

    void Awake() override;
};

}  // namespace convoy
