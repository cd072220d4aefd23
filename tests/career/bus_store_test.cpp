// The career menu, the bus store and the service points.
#include "career/brekka_main_menu.h"
#include "career/bus_selection.h"
#include "career/player_character_services.h"
#include "career_scene.h"
#include "flow/level_unlocker.h"
#include "platform/services/application.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"

namespace convoy::testing {
namespace {

// A menu object carrying BrekkaMainMenu and BusSelection, four buses on stands (a record on
// the parent of each showcase point), the store's labels and buttons.
class StoreTest : public CareerScene {
  protected:
    void Make(std::vector<std::pair<int, int>> buses = {{300, 0}, {0, 1}, {500, 0}, {1200, 0}}) {
        LoadLevel(0);
        // A second Make follows a scene load, which freed the last one's objects.
        points.clear();
        lights.clear();
        GameObject* menuObj = GameObject::Create("Career Menu");
        menuObj->SetActive(false);
        camera = GameObject::Create("Menu Camera", &menuObj->transform());
        for (int i = 0; i < 4; ++i) {
            GameObject* stand = GameObject::Create("Bus " + std::to_string(i));
            stand->transform().SetPosition({float(20 * i), 0, 100});
            auto* rec = stand->AddComponent<PlayerCharacterStore>();
            rec->name = "Bus" + std::to_string(i);
            rec->value = buses[size_t(i)].first;
            rec->locked = buses[size_t(i)].second;
            rec->ID = i;
            rec->speed = 80 + i;
            rec->fuelConsumption = std::to_string(10 + i) + " km";
            rec->fuel = 50 + i;
            rec->health = 70 + i;
            GameObject* point = GameObject::Create("View", &stand->transform());
            point->transform().SetLocalPosition({0, 2, -8});
            GameObject* light = GameObject::Create("Light", &stand->transform());
            light->SetActive(false);
            points.push_back(&point->transform());
            lights.push_back(light);
        }
        auto label = [&](const char* name) {
            GameObject* go = GameObject::Create(name, &menuObj->transform());
            return go->AddComponent<Text>();
        };
        store = menuObj->AddComponent<BusSelection>();
        store->PointsToFollow = std::vector<Ref<Transform>>(points.begin(), points.end());
        for (GameObject* l : lights) store->BusLights.emplace_back(l);
        store->Camera = camera;
        store->PurchaseBtn = GameObject::Create("Purchase", &menuObj->transform());
        store->SelectBtn = GameObject::Create("Select", &menuObj->transform());
        store->LockedImage = GameObject::Create("Padlock", &menuObj->transform());
        store->NameText = label("Name");
        store->SpeedText = label("Speed");
        store->Fuel = label("Fuel");
        store->Value = label("Value");
        store->UserCash = label("Cash");
        for (auto* bar : {&store->SpeedBar, &store->FuelBar, &store->HealthBar}) {
            *bar = GameObject::Create("Bar", &menuObj->transform())->AddComponent<Slider>();
            (*bar)->maxValue = 120;
        }
        store->BusSelectionNumber = 1;
        menu = menuObj->AddComponent<BrekkaMainMenu>();
        menu->SkinSelection = GameObject::Create("Store Window", &menuObj->transform());
        menu->LevelSelection = GameObject::Create("Levels", &menuObj->transform());
        menu->LevelSelection->SetActive(false);
        menu->MainMenu = GameObject::Create("First Screen", &menuObj->transform());
        menu->Camera = camera;
        menu->CashText = label("Store Cash");
        for (auto* t : {&menu->ControlType1, &menu->ControlType2, &menu->ControlType3})
            *t = GameObject::Create("Toggle", &menuObj->transform())->AddComponent<Toggle>();
        menuObj->SetActive(true);
        Frame();
    }
    void Show() {
        store->ShowCase = true;
        Run(0.1);
    }
    std::vector<Transform*> points;
    std::vector<GameObject*> lights;
    GameObject* camera = nullptr;
    BusSelection* store = nullptr;
    BrekkaMainMenu* menu = nullptr;
};

TEST_F(StoreTest, BuyingABusTakesItsPriceFromTheCashOrSaysWhatIsMissing) {
    PlayerPrefs::SetInt("Cash", 700);
    Make();
    store->BusSelectionNumber = 2;  // the 500 bus
    Show();
    EXPECT_EQ(Label("Career Menu/Value"), "Price: 500");
    EXPECT_TRUE(store->PurchaseBtn->activeSelf());
    EXPECT_FALSE(store->SelectBtn->activeSelf());
    EXPECT_TRUE(store->LockedImage->activeSelf());
    store->PurchaseBus();
    EXPECT_EQ(store->cash, 200);
    EXPECT_EQ(PlayerPrefs::GetInt("Cash", 0), 200);
    EXPECT_EQ(PlayerPrefs::GetInt("locked 2", 0), 1);
    Run(0.1);
    EXPECT_EQ(Label("Career Menu/Cash"), "Your Cash: $200 ");
    EXPECT_TRUE(store->SelectBtn->activeSelf());
    EXPECT_FALSE(store->PurchaseBtn->activeSelf());
    EXPECT_FALSE(store->LockedImage->activeSelf());

    // 200 left: the 300 bus stays for sale, and the player is told why.
    store->BusSelectionNumber = 0;
    Run(0.1);
    store->PurchaseBus();
    EXPECT_EQ(PlayerPrefs::GetInt("Cash", 0), 200);
    EXPECT_EQ(PlayerPrefs::GetInt("locked 0", -1), 0);
    ASSERT_EQ(Count("toast"), 1);
    EXPECT_EQ(Count("toast", "Not enough cash: the Bus0 costs $300, you have $200"), 1);
    Run(0.1);
    EXPECT_TRUE(store->PurchaseBtn->activeSelf());
}

TEST_F(StoreTest, OwnershipIsWrittenOnceAndTheShowcaseFollowsTheChoice) {
    PlayerPrefs::SetInt("Skin", 3);
    Make();
    EXPECT_EQ(PlayerPrefs::GetInt("Skin", 0), 1);  // the menu starts on bus 1
    EXPECT_EQ(PlayerPrefs::GetInt("locked 1", 0), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("locked 3", -1), 0);
    // A record changed later does not change the key it wrote.
    auto* rec3 = points[3]->parent()->gameObject().GetComponent<PlayerCharacterStore>();
    rec3->locked = 1;
    rec3->SettleKey();
    EXPECT_FALSE(rec3->Owned());

    Show();
    EXPECT_EQ(Label("Career Menu/Name"), "Bus1");
    EXPECT_EQ(store->SpeedBar->value, 81);
    EXPECT_EQ(store->FuelBar->value, 51);
    EXPECT_EQ(store->HealthBar->value, 71);
    EXPECT_TRUE(lights[1]->activeSelf());
    // Next at bus 3 keeps bus 3 (still writing Skin and Bus1); Back at 0 keeps 0.
    for (int i = 0; i < 4; ++i) store->Next();
    EXPECT_EQ(store->BusSelectionNumber, 3);
    EXPECT_EQ(PlayerPrefs::GetInt("Skin", 0), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("Bus1", 0), 1);
    Run(5);
    EXPECT_TRUE(lights[3]->activeSelf());
    EXPECT_FALSE(lights[1]->activeSelf());
    EXPECT_LT(Vector3::Distance(camera->transform().position(), points[3]->position()), 0.1f);
    EXPECT_EQ(Label("Career Menu/Speed"), "83");
    EXPECT_EQ(Label("Career Menu/Fuel"), "13 km");
    for (int i = 0; i < 5; ++i) store->Back();
    EXPECT_EQ(store->BusSelectionNumber, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Skin", -1), 0);
    // Closed, the camera drifts home to the menu's origin.
    store->ShowCase = false;
    Run(8);
    EXPECT_LT(camera->transform().localPosition().magnitude(), 0.1f);
}

TEST_F(StoreTest, LevelSelectionLoadsTheLevelsSceneOnlyWhenItIsOpen) {
    Make();
    struct Case {
        int id, lock, scene;  // scene -1: nothing is loaded
    } cases[] = {{4, 1, 1}, {9, 1, 1}, {10, 1, 10}, {12, 1, 12}, {3, 0, -1}, {5, 2, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        PlayerPrefs::SetInt("LevelNumber", 77);
        PlayerPrefs::SetString("GameMode", "Campaign");
        PlayerPrefs::SetInt("LevelLocked" + std::to_string(c.id), c.lock);
        GameObject* item = GameObject::Create("Level");
        item->AddComponent<LevelUnlocker>()->ID = c.id;
        events.clear();
        menu->OnLevelSelect(item);
        Frame();
        if (c.scene < 0) {
            EXPECT_EQ(Count("scene_loaded"), 0);
            EXPECT_EQ(PlayerPrefs::GetInt("LevelNumber", 0), 77);
            continue;
        }
        EXPECT_EQ(Count("scene_loaded", "\"index\":" + std::to_string(c.scene) + ","), 1);
        EXPECT_EQ(PlayerPrefs::GetInt("LevelNumber", 0), c.id);
        EXPECT_EQ(PlayerPrefs::GetString("GameMode", ""), "Career");
        Make();  // the load replaced the scene
    }
}

TEST_F(StoreTest, TheControlTypeTogglesAnswerAsOneChoice) {
    Make();
    EXPECT_EQ(PlayerPrefs::GetInt("ControlType", -1), 0);
    EXPECT_TRUE(menu->ControlType1->isOn);
    menu->ControlType(2);
    EXPECT_EQ(PlayerPrefs::GetInt("ControlType", -1), 2);
    EXPECT_FALSE(menu->ControlType1->isOn);
    EXPECT_TRUE(menu->ControlType3->isOn);
    // Next time the menu starts it shows the stored choice.
    Make();
    EXPECT_TRUE(menu->ControlType3->isOn);
    EXPECT_FALSE(menu->ControlType1->isOn);
}

TEST_F(StoreTest, ARefillPointFillsTheTankAndPaysItsPointsOnce) {
    LoadLevel(0);
    GameObject* station = GameObject::Create("Fuel Station");
    station->transform().SetPosition({50, 1, -40});
    auto* box = station->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {8, 4, 14};
    auto* service = station->AddComponent<PlayerCharacterServices>();
    service->ServiceType = "Refill";
    auto* bar = GameObject::Create("Fuel Bar")->AddComponent<Slider>();
    bar->maxValue = 100;
    stats->FuelSlider = bar;
    Frame();
    stats->FUEL = 40;
    bus->transform().SetPosition({50, 0.1f, -40});
    body->velocity = {0, 0, 3};  // passing through does nothing
    Run(0.1);
    EXPECT_EQ(stats->FUEL, 40);
    body->velocity = Vector3::zero();
    Run(0.1);
    EXPECT_EQ(stats->FUEL, 100);
    EXPECT_EQ(bar->value, 100);
    EXPECT_EQ(stats->SCORE, 1100);
    stats->FUEL = 70;
    Run(0.1);
    EXPECT_EQ(stats->FUEL, 100);  // held there while the bus stands
    EXPECT_EQ(stats->SCORE, 1100);
    EXPECT_EQ(Count("log", "player here"), 1);
}

}  // namespace
}  // namespace convoy::testing
