#include "navigation/player_stats.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "ads/ads_manager.h"
#include "flow/progress_keys.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/graphics/camera.h"
#include "platform/physics/physics.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/vehicle/vehicle.h"

namespace convoy {

namespace {
// Used both as the top of the health and fuel bars and as the starting value of HEALTH and FUEL.
constexpr int kFull = 100;
constexpr int kStartScore = 1000;
constexpr float kGovernorOff = 1000;  // the gas engine's speed setting: no governor in practice

// Sets the range before the value, so that the value is placed on the 0..100 scale and not on the
// one the slider had before.
void SetBar(Slider* s, int value) {
    if (!s) return;
    s->minValue = 0;
    s->maxValue = float(kFull);
    s->SetValue(float(value));
}
// Skips objects already in the wanted state, so the calls repeated on every physics step switch
// nothing needlessly. A null object is ignored.
void Show(GameObject* go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}
}  // namespace

// For example, 10 m/s is 22.3694 miles per hour and reads "22 MPH".
std::string PlayerStats::SpeedReadout(float metresPerSecond) {
    // Whole miles per hour, halves away from zero.
    long mph = std::lround(double(metresPerSecond) * double(kMetresPerSecondToMph));
    return std::to_string(mph) + " MPH";
}

// Index 0 is reverse and 1 is neutral, so forward gears begin at index 2, which reads "Gear: 1".
std::string PlayerStats::GearReadout(int gearIndex) {
    if (gearIndex == 0) return "Gear: R";
    if (gearIndex == 1) return "Gear: N";
    return "Gear: " + std::to_string(gearIndex - 1);
}

// Two decimals are always printed: 1.5 reads "Ratio: 1.50". snprintf cuts off text that does not
// fit the buffer instead of writing past it.
std::string PlayerStats::RatioReadout(float ratio) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", double(ratio));
    return std::string("Ratio: ") + buf;
}

void PlayerStats::Start() {
    if (auto* gas = gameObject().GetComponentInChildren<GasEngine>(true)) gas->speed = kGovernorOff;
    cash = PlayerPrefs::GetInt(progress::kCash, 0);
    SetBar(HealthSlider.get(), kFull);
    SetBar(FuelSlider.get(), kFull);
    HEALTH = kFull;
    FUEL = kFull;
    SCORE = kStartScore;

    vp = GetComponent<VehicleRoot>();
    trans = gameObject().GetComponentInChildren<VehicleTransmission>(true);
    engine = gameObject().GetComponentInChildren<VehicleEngine>(true);
    rb = gameObject().GetComponentInChildren<Rigidbody>(true);
    // An engine without boost leaves the boost bar empty for good: it is not shown.
    if (Slider* boost = BoostSlider.get()) {
        bool has = engine && engine->maximumBoost > 0;
        Show(&boost->gameObject(), has);
    }

    autoShift = autoShiftToggle && autoShiftToggle->isOn;
    assist = assistToggle && assistToggle->isOn;
    stuntMode = stuntToggle && stuntToggle->isOn;

    if (VehicleTransmission* t = trans.get()) {
        t->automaticShift = autoShift;
        if (VehicleRoot* v = vp.get()) v->brakeActsAsReverse = autoShift;
        if (auto* g = dynamic_cast<GearboxTransmission*>(t)) {
            gearbox = g;
        } else if (auto* c = dynamic_cast<ContinuousTransmission*>(t)) {
            varTrans = c;
            if (!autoShift)
                if (VehicleRoot* v = vp.get()) v->brakeActsAsReverse = true;
        }
    }
}

void PlayerStats::FixedUpdate() {
    // The objective panel holds the vehicle while it is shown. Only the hold placed here is
    // released here: a stop or a script that holds the vehicle keeps it held.
    GameObject* objective = CurrentObjectiveFamily.get();
    if (Rigidbody* body = rb.get()) {
        // activeInHierarchy also counts a panel as hidden when one of its parents is switched off.
        if (objective && objective->activeInHierarchy()) {
            body->isKinematic = true;
            heldForObjective_ = true;
        } else if (heldForObjective_) {
            // Runs once, on the first step after the panel disappears, because the flag is cleared
            // along with the hold.
            body->isKinematic = false;
            heldForObjective_ = false;
            IsActive = false;
        }
    }

    if (VehicleRoot* v = vp.get()) {
        if (Text* t = SpeedText.get()) t->SetText(SpeedReadout(v->speed));
        if (GearboxTransmission* g = gearbox.get()) {
            if (Text* t = GearText.get()) t->SetText(GearReadout(g->gear));
        } else if (ContinuousTransmission* c = varTrans.get()) {
            if (Text* t = GearText.get()) t->SetText(RatioReadout(c->ratio));
        }
        if (VehicleEngine* e = engine.get()) {
            float span = e->maxPitch - e->minPitch;
            // Equal pitch limits would mean dividing by zero; the bar then keeps its last value.
            if (span != 0)
                if (Slider* s = RpmSlider.get()) s->SetValue(e->targetPitch / span);
            // The bar shows a fraction of the maximum: a boost of 0.5 with a maximum of 2 gives
            // 0.25. An engine without boost leaves the bar untouched.
            if (e->maximumBoost > 0)
                if (Slider* s = BoostSlider.get()) s->SetValue(e->boost / e->maximumBoost);
        }
        // Only the exact ends switch the lamps. Anything between keeps their state, so easing from
        // 1 to 0.6 leaves them on until the input reaches 0.
        if (v->brakeInput == 1.0f)
            Show(BrakeLight.get(), true);
        else if (v->brakeInput == 0.0f)
            Show(BrakeLight.get(), false);
        Show(ReverseLight.get(), v->reversing);
    }

    if (Text* t = ScoreText.get()) t->SetText(std::to_string(SCORE));

    // Values below zero count as empty too, so a deduction that overshoots still fails the level.
    // The branch repeats on each step while fuel is out; the time scale is written only if it is
    // not already 0.
    if (FUEL <= 0) {
        Fail("Vehicle out of fuel");
        if (Time::timeScale() != 0.0f) Time::SetTimeScale(0.0f);
    }
}

// Swaps the driving HUD for the failure panel but leaves the time scale to the caller: 0 for empty
// fuel, 0.5 in Killed. A missing reason label only logs a warning, and the panel is still shown.
void PlayerStats::Fail(const char* reason) {
    Show(FailFamily.get(), true);
    Show(HUD.get(), false);
    Show(PauseBtn.get(), false);
    if (Text* t = ObjectiveFailText.get())
        t->SetText(reason);
    else
        Debug::LogWarning("PlayerStats: ObjectiveFailText not set");
}

// Slows the game to half speed instead of stopping it. Each call requests the banner again, as
// nothing here remembers an earlier one.
void PlayerStats::Killed() {
    Ads::Banner(AdPlacement::OnFailure);
    Fail("You killed a person");
    Time::SetTimeScale(0.5f);
}

Camera* PlayerStats::GetCamera() const {
    return MainCamera.get();
}

CONVOY_COMPONENT(PlayerStats) {
    t.field("SpeedText", &PlayerStats::SpeedText, "speed read-out (\"22 MPH\")");
    t.field("GearText", &PlayerStats::GearText,
            "gear (\"Gear: R\") or ratio (\"Ratio: 1.50\") read-out");
    t.field("ObjectiveFailText", &PlayerStats::ObjectiveFailText,
            "the reason line on the failure panel");
    t.field("ScoreText", &PlayerStats::ScoreText, "score read-out");
    t.field("AlertWindowText", &PlayerStats::AlertWindowText, "text label (kept for the scenes)");
    t.field("RatingText", &PlayerStats::RatingText, "text label (kept for the scenes)");
    t.field("CurrencyText", &PlayerStats::CurrencyText, "text label (kept for the scenes)");
    t.field("RpmSlider", &PlayerStats::RpmSlider, "engine bar");
    t.field("BoostSlider", &PlayerStats::BoostSlider,
            "boost bar; hidden at start when the engine has no boost");
    t.field("HealthSlider", &PlayerStats::HealthSlider, "health bar, 0..100");
    t.field("FuelSlider", &PlayerStats::FuelSlider, "fuel bar, 0..100");
    t.field("playerCharacter", &PlayerStats::playerCharacter, "scene object (kept for the scenes)");
    t.field("FailFamily", &PlayerStats::FailFamily, "the level-failed panel");
    t.field("TwoVehicle", &PlayerStats::TwoVehicle, "scene object (kept for the scenes)");
    t.field("DropOffPoint", &PlayerStats::DropOffPoint, "scene object (kept for the scenes)");
    t.field("HUD", &PlayerStats::HUD, "the driving HUD, hidden when the level fails");
    t.field("PauseBtn", &PlayerStats::PauseBtn, "the pause button, hidden when the level fails");
    t.field("BrakeLight", &PlayerStats::BrakeLight, "brake lamps: on at full brake, off at none");
    t.field("ReverseLight", &PlayerStats::ReverseLight, "reversing lamps, on while reversing");
    t.field("CurrentObjectiveFamily", &PlayerStats::CurrentObjectiveFamily,
            "objective panel; the vehicle is held while it is shown");
    t.field("AlertWindow", &PlayerStats::AlertWindow, "scene object (kept for the scenes)");
    t.field("autoShiftToggle", &PlayerStats::autoShiftToggle,
            "automatic shifting option, read at start");
    t.field("assistToggle", &PlayerStats::assistToggle, "driving assist option, read at start");
    t.field("stuntToggle", &PlayerStats::stuntToggle, "stunt option, read at start");
    t.field("MainCamera", &PlayerStats::MainCamera, "the driving camera (GetCamera)");
    t.field("HEALTH", &PlayerStats::HEALTH, "vehicle health 0..100; 100 at start");
    t.field("FUEL", &PlayerStats::FUEL, "fuel 0..100; 100 at start; at 0 or below the level fails");
    t.field("SCORE", &PlayerStats::SCORE, "driving score; 1000 at start");
    t.field("TRACK", &PlayerStats::TRACK, "-1 (kept for the scenes)");
    t.field("TotalPassangers", &PlayerStats::TotalPassangers, "passengers on board");
    t.field("vp", &PlayerStats::vp, "the vehicle root on the same object, found at start");
    t.field("trans", &PlayerStats::trans, "the first transmission in the vehicle, found at start");
    t.field("gearbox", &PlayerStats::gearbox, "trans when it is a gearbox");
    t.field("varTrans", &PlayerStats::varTrans, "trans when it is continuously variable");
    t.field("rb", &PlayerStats::rb, "the first rigid body in the vehicle, found at start");
    t.field("engine", &PlayerStats::engine, "the first engine in the vehicle, found at start");
    t.field("autoShift", &PlayerStats::autoShift, "state of autoShiftToggle at start");
    t.field("assist", &PlayerStats::assist, "state of assistToggle at start");
    t.field("stuntMode", &PlayerStats::stuntMode, "state of stuntToggle at start");
    t.field("Checkhealth", &PlayerStats::Checkhealth, "flag (kept for the scenes)");
    t.field("IsActive", &PlayerStats::IsActive, "flag, cleared when the objective hold ends");
    t.field("amountDeducted", &PlayerStats::amountDeducted, "flag (kept for the scenes)");
    t.field("UnlimitedHealth", &PlayerStats::UnlimitedHealth, "flag (kept for the scenes)");
    t.field("FuelConsumption", &PlayerStats::FuelConsumption, "flag (kept for the scenes)");
    t.field("DropHealth", &PlayerStats::DropHealth, "flag (kept for the scenes)");
    t.field("Rating", &PlayerStats::Rating, "passenger rating of the current delivery");
    t.field("currency", &PlayerStats::currency, "cash earned on the current delivery");
    t.field("amountPaidFromLastStop", &PlayerStats::amountPaidFromLastStop,
            "standard charge of the last pick-up");
    t.field("DeltaRating", &PlayerStats::DeltaRating, "(kept for the scenes)");
    t.field("cash", &PlayerStats::cash, "copy of the stored \"Cash\" taken at start");
    t.op("Killed", &PlayerStats::Killed, "ends the level: the vehicle has run over a person");
}

}  // namespace convoy
