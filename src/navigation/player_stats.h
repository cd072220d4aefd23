#pragma once
// The status record and driving read-out of the player's vehicle, on its root (the object with
// the Rigidbody, named "Big Rig", tagged "Player"). Missions read and write its values directly:
// FUEL and HEALTH (0..100), SCORE, TotalPassangers, and the career's Rating, currency and
// amountPaidFromLastStop. On every physics step it writes the HUD (speed in MPH, gear or ratio,
// the engine and boost bars, the score), switches the brake and reverse lamps, holds the vehicle
// still while the objective panel is shown, and fails the level when FUEL is used up. Killed()
// fails it when the vehicle has run over a person.
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace convoy {

class Text;
class Slider;
class Toggle;
class Camera;
class Rigidbody;
class VehicleRoot;
class VehicleTransmission;
class GearboxTransmission;
class ContinuousTransmission;
class VehicleEngine;

class PlayerStats : public Behaviour {
  public:
    Ref<Text> SpeedText;
    Ref<Text> GearText;
    Ref<Text> ObjectiveFailText;
    Ref<Text> ScoreText;
    Ref<Text> AlertWindowText;
    Ref<Text> RatingText;
    Ref<Text> CurrencyText;
    Ref<Slider> RpmSlider;
    Ref<Slider> BoostSlider;
    Ref<Slider> HealthSlider;
    Ref<Slider> FuelSlider;
    ObjectRef playerCharacter;
    ObjectRef FailFamily;
    ObjectRef TwoVehicle;
    ObjectRef DropOffPoint;
    ObjectRef HUD;
    ObjectRef PauseBtn;
    ObjectRef BrakeLight;
    ObjectRef ReverseLight;
    ObjectRef CurrentObjectiveFamily;
    ObjectRef AlertWindow;
    Ref<Toggle> autoShiftToggle;
    Ref<Toggle> assistToggle;
    Ref<Toggle> stuntToggle;
    Ref<Camera> MainCamera;
    int HEALTH = 100;
    int FUEL = 100;
    int SCORE = 0;
    int TRACK = -1;
    int TotalPassangers = 0;
    Ref<VehicleRoot> vp;
    Ref<VehicleTransmission> trans;
    Ref<GearboxTransmission> gearbox;
    Ref<ContinuousTransmission> varTrans;
    Ref<Rigidbody> rb;
    Ref<VehicleEngine> engine;
    bool autoShift = false;
    bool assist = false;
    bool stuntMode = false;
    bool Checkhealth = false;
    bool IsActive = false;
    bool amountDeducted = false;
    bool UnlimitedHealth = false;
    bool FuelConsumption = true;
    bool DropHealth = true;
    int Rating = 0;
    int currency = 0;
    int amountPaidFromLastStop = 0;
    int DeltaRating = 0;
    int cash = 0;

    static constexpr float kMetresPerSecondToMph = 2.23694f;

    void Start() override;
    void FixedUpdate() override;

    // Ends the level: the vehicle has run over a person.
    void Killed();
    Camera* GetCamera() const;

    // The read-outs' texts, as the HUD shows them.
    static std::string SpeedReadout(float metresPerSecond);
    static std::string GearReadout(int gearIndex);
    static std::string RatioReadout(float ratio);

  private:
    void Fail(const char* reason);
    bool heldForObjective_ = false;
};

}  // namespace convoy
