#include "career/bus_selection.h"

#include <algorithm>

#include "career/fuel_burner.h"
#include "flow/progress_keys.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/prefs/player_prefs.h"
#include "platform/services/application.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle.h"

namespace convoy {

namespace {
void Show(const ObjectRef& o, bool on) {
    if (GameObject* go = o.get(); go && go->activeSelf() != on) go->SetActive(on);
}
void Write(Text* label, const std::string& text) {
    if (label) label->SetText(text);
}
}  // namespace

// ---- PlayerCharacterStore --------------------------------------------------------------------

void PlayerCharacterStore::Start() {
    SettleKey();
}

void PlayerCharacterStore::SettleKey() const {
    const std::string key = progress::BusLockedKey(ID);
    if (!PlayerPrefs::HasKey(key)) PlayerPrefs::SetInt(key, locked);
}

bool PlayerCharacterStore::Owned() const {
    SettleKey();  // a record shown before its own start still says what it starts as
    return PlayerPrefs::GetInt(progress::BusLockedKey(ID), 0) != 0;
}

// ---- BusSelection ----------------------------------------------------------------------------

void BusSelection::Start() {
    cash = PlayerPrefs::GetInt(progress::kCash, 0);
    if (Time::timeScale() != 1.0f) Time::SetTimeScale(1);
}

PlayerCharacterStore* BusSelection::Shown() const {
    if (BusSelectionNumber < 0 || BusSelectionNumber >= int(PointsToFollow.size())) return nullptr;
    Transform* point = PointsToFollow[size_t(BusSelectionNumber)].get();
    Transform* parent = point ? point->parent() : nullptr;
    return parent ? parent->gameObject().GetComponent<PlayerCharacterStore>() : nullptr;
}

void BusSelection::Next() {
    PlayerPrefs::SetInt("Bus1", 1);
    if (BusSelectionNumber < kLastBus) BusSelectionNumber += 1;
    PlayerPrefs::SetInt(progress::kSkin, BusSelectionNumber);
}

void BusSelection::Back() {
    if (BusSelectionNumber > 0) BusSelectionNumber -= 1;
    PlayerPrefs::SetInt(progress::kSkin, BusSelectionNumber);
}

void BusSelection::PurchaseBus() {
    PlayerCharacterStore* s = Shown();
    if (!s) {
        Debug::LogWarning("BusSelection: no record for bus " + std::to_string(BusSelectionNumber));
        return;
    }
    if (cash < s->value) {
        Application::ShowToast("Not enough cash: the " + s->name + " costs $" +
                               std::to_string(s->value) + ", you have $" + std::to_string(cash));
        return;
    }
    // The record's first-run value must not later overwrite the purchase.
    s->SettleKey();
    PlayerPrefs::SetInt(progress::BusLockedKey(s->ID), 1);
    cash -= s->value;
    PlayerPrefs::SetInt(progress::kCash, cash);
    Show(SelectBtn, true);
    Show(PurchaseBtn, false);
    Debug::Log("BusSelection: bought the " + s->name + " for " + std::to_string(s->value) +
               "; cash " + std::to_string(cash));
}

void BusSelection::ShowBus(PlayerCharacterStore& s, Transform& point, float dt) {
    Write(NameText.get(), s.name);
    Write(SpeedText.get(), std::to_string(s.speed));
    Write(Fuel.get(), s.fuelConsumption);
    Write(Value.get(), "Price: " + std::to_string(s.value));
    for (auto [bar, figure] : {std::pair{SpeedBar.get(), s.speed}, std::pair{FuelBar.get(), s.fuel},
                               std::pair{HealthBar.get(), s.health}})
        if (bar) bar->SetValueWithoutNotify(float(figure));
    if (BusSelectionNumber < int(BusLights.size()))
        Show(BusLights[size_t(BusSelectionNumber)], true);
    const bool owned = s.Owned();
    Show(LockedImage, !owned);
    Show(SelectBtn, owned);
    Show(PurchaseBtn, !owned);
    if (GameObject* cam = Camera.get()) {
        Transform& c = cam->transform();
        c.SetPosition(Vector3::Lerp(c.position(), point.position(), std::min(1.0f, 2.0f * dt)));
        c.SetRotation(Quaternion::Slerp(c.rotation(), point.rotation(), dt));
    }
    Write(UserCash.get(), "Your Cash: $" + std::to_string(cash) + " ");
}

void BusSelection::Drift(float dt) {
    // Back to the menu's own origin (the camera's parent), where the menu is framed.
    if (GameObject* cam = Camera.get()) {
        Transform& c = cam->transform();
        c.SetLocalPosition(Vector3::Lerp(c.localPosition(), Vector3::zero(), std::min(1.0f, dt)));
        c.SetLocalRotation(Quaternion::Slerp(c.localRotation(), Quaternion::identity(), dt));
    }
}

void BusSelection::FixedUpdate() {
    const float dt = float(Time::fixedDeltaTime());
    PlayerCharacterStore* s = ShowCase ? Shown() : nullptr;
    Transform* point = s ? PointsToFollow[size_t(BusSelectionNumber)].get() : nullptr;
    if (s && point)
        ShowBus(*s, *point, dt);
    else if (!ShowCase)
        Drift(dt);
    for (size_t i = 0; i < BusLights.size(); ++i)
        if (int(i) != BusSelectionNumber && BusLights[i] && BusLights[i]->activeSelf())
            BusLights[i]->SetActive(false);
}

// ---- Turntable, BusLivery --------------------------------------------------------------------

void Turntable::Update() {
    Transform& t = transform();
    t.SetLocalRotation(t.localRotation() *
                       Quaternion::Euler(0, degreesPerSecond * float(Time::deltaTime()), 0));
}

void BusLivery::Awake() {
    chosen = PlayerPrefs::GetInt(progress::kSkin, 0);
    if (chosen < 0 || chosen >= int(Bodies.size())) chosen = std::clamp(chosen, 0, 3);
    for (size_t i = 0; i < Bodies.size(); ++i) Show(Bodies[i], int(i) == chosen);
    if (size_t(chosen) < maxTorque.size())
        if (auto* engine = gameObject().GetComponentInChildren<GasEngine>(true))
            engine->maxTorque = maxTorque[size_t(chosen)];
    if (size_t(chosen) < fullTankMetres.size())
        if (auto* burner = gameObject().GetComponent<FuelBurner>())
            burner->fullTankMetres = fullTankMetres[size_t(chosen)];
    Debug::Log("BusLivery: bus " + std::to_string(chosen) + " on the road");
}

CONVOY_COMPONENT(PlayerCharacterStore) {
    t.field("name", &PlayerCharacterStore::name, "the bus's name");
    t.field("fuelConsumption", &PlayerCharacterStore::fuelConsumption, "fuel figure shown");
    t.field("value", &PlayerCharacterStore::value, "price in career cash");
    t.field("speed", &PlayerCharacterStore::speed, "speed figure shown");
    t.field("locked", &PlayerCharacterStore::locked,
            "first-run ownership written under \"locked \" + ID: 1 owned, 0 for sale");
    t.field("ID", &PlayerCharacterStore::ID, "the bus's number in its key");
    t.field("fuel", &PlayerCharacterStore::fuel,
            "how far it goes on a tank, shown on the fuel bar");
    t.field("health", &PlayerCharacterStore::health, "how sturdy it is, shown on the health bar");
}

CONVOY_COMPONENT(BusSelection) {
    t.field("BusSelectionNumber", &BusSelection::BusSelectionNumber, "the bus shown, 0 to 3");
    t.field("PointsToFollow", &BusSelection::PointsToFollow,
            "each bus's showcase camera point (its parent holds the PlayerCharacterStore)");
    t.field("BusLights", &BusSelection::BusLights, "each bus's light");
    t.field("Camera", &BusSelection::Camera, "the menu camera");
    t.field("PurchaseBtn", &BusSelection::PurchaseBtn, "shown for a bus for sale");
    t.field("SelectBtn", &BusSelection::SelectBtn, "shown for an owned bus");
    t.field("LockedImage", &BusSelection::LockedImage, "the padlock of a bus for sale");
    t.field("NameText", &BusSelection::NameText, "the bus's name");
    t.field("SpeedText", &BusSelection::SpeedText, "its speed figure");
    t.field("Fuel", &BusSelection::Fuel, "its fuel figure");
    t.field("Value", &BusSelection::Value, "\"Price: \" and its price");
    t.field("UserCash", &BusSelection::UserCash, "\"Your Cash: $\" and the career cash");
    t.field("SpeedBar", &BusSelection::SpeedBar, "the shown bus's speed figure as a bar");
    t.field("FuelBar", &BusSelection::FuelBar, "its fuel figure as a bar");
    t.field("HealthBar", &BusSelection::HealthBar, "its health figure as a bar");
    t.field("cash", &BusSelection::cash, "the career cash (\"Cash\", read at start)");
    t.field("ShowCase", &BusSelection::ShowCase, "the window shows: the camera follows the bus");
    t.field("TurningPoint", &BusSelection::TurningPoint, "not used");
    t.field("Locked", &BusSelection::Locked, "not used");
    t.field("currentPos", &BusSelection::currentPos, "not used");
    t.field("MoveToPos", &BusSelection::MoveToPos, "not used");
    t.field("keepMoving", &BusSelection::keepMoving, "not used");
    t.field("forward", &BusSelection::forward, "not used");
    t.field("forCamPos", &BusSelection::forCamPos, "not used");
    t.field("speed", &BusSelection::speed, "not used");
    t.op("Next", &BusSelection::Next, "shows the next bus");
    t.op("Back", &BusSelection::Back, "shows the bus before");
    t.op("PurchaseBus", &BusSelection::PurchaseBus,
         "buys the bus shown with the career cash (a message says when it is short)");
}

CONVOY_COMPONENT(Turntable) {
    t.field("degreesPerSecond", &Turntable::degreesPerSecond, "turning speed about its up axis");
}

CONVOY_COMPONENT(BusLivery) {
    t.field("Bodies", &BusLivery::Bodies, "the look of each bus of the store, by its number");
    t.field("maxTorque", &BusLivery::maxTorque, "each bus's engine torque (N m)");
    t.field("fullTankMetres", &BusLivery::fullTankMetres,
            "how far each bus's full tank goes (FuelBurner)");
    t.field("chosen", &BusLivery::chosen, "the bus put on the road (\"Skin\")");
}

}  // namespace convoy
