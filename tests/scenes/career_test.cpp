// The bus career as the game ships it: scene 1's career root played through convoy-sim with the
// autopilot, level by level, and in process for what the transcript does not show (where the
// bus stands, the people at a stop, the crate yard and the fuel station).
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "career/advance_ai_character.h"
#include "career/advance_pick_and_drop.h"
#include "career/drop_location_script.h"
#include "navigation/player_stats.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle.h"
#include "sim_run.h"
#include "support/asset_roots.h"
#include "support/world.h"

namespace convoy {
namespace {

using testing::SimRun;
namespace fs = std::filesystem;

// The fare tables as the levels' texts promise them.
int Charge(double d) {
    const double steps[] = {700, 600, 500, 400, 300, 200, 100};
    const int pay[] = {100, 90, 80, 70, 60, 30, 20};
    for (int i = 0; i < 7; ++i)
        if (d > steps[i]) return pay[i];
    return 15;
}
int Bonus(int score) {
    const int steps[] = {1500, 1400, 1300, 1200, 1100, 1000};
    const int pay[] = {200, 100, 75, 50, 25, 5};
    for (int i = 0; i < 6; ++i)
        if (score > steps[i]) return pay[i];
    return 0;
}

struct Delivery {
    int pays = -1, charges = 0, score = 0, bonus = 0, fuel = 0, rating = 0;
};

class CareerSim : public testing::SimTest {
  protected:
    SimRun Level(int scene, int level, int seed, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--scene",
                                         std::to_string(scene),
                                         "--seed",
                                         std::to_string(seed),
                                         "--set-string",
                                         "GameMode=Career",
                                         "--set",
                                         "LevelNumber=" + std::to_string(level),
                                         "--autopilot",
                                         "--seconds",
                                         "900",
                                         "--until",
                                         "active:path=Career/UI/Complete:value=true"};
        args.insert(args.end(), extra.begin(), extra.end());
        return Sim(args);
    }
    static Delivery Paid(const SimRun& r) {
        Delivery d;
        static const std::regex re(
            "the delivery pays (-?\\d+) \\(charges (-?\\d+), score (-?\\d+) bonus (-?\\d+), fuel "
            "burnt (-?\\d+), rating (-?\\d+)\\)");
        for (const std::string& l : r.lines) {
            std::smatch m;
            if (std::regex_search(l, m, re)) {
                d = {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]),
                     std::stoi(m[4]), std::stoi(m[5]), std::stoi(m[6])};
            }
        }
        return d;
    }
    // The charges the pick-ups logged, each against the distance it logged.
    static std::vector<std::pair<double, int>> Charges(const SimRun& r) {
        std::vector<std::pair<double, int>> out;
        static const std::regex re(
            "(\\d+) m from where the bus started for it: the pick-up "
            "charges (\\d+)");
        for (const std::string& l : r.lines) {
            std::smatch m;
            if (std::regex_search(l, m, re)) out.push_back({std::stod(m[1]), std::stoi(m[2])});
        }
        return out;
    }
};

// Every level of scene 1 from the objective's OK to the completion panel, with the autopilot
// choosing on the next-stop panel; the cash follows the fare tables and the levels' rules. Each
// level is a test of its own (they run side by side), starting with cash in the bank so that the
// payout is seen added to what was there.
class CareerLevelSim : public CareerSim, public ::testing::WithParamInterface<int> {};

TEST_P(CareerLevelSim, PaysByDistanceAndScore) {
    const int level = GetParam();
    const int banked = 1000;
    SimRun r = Level(1, level, 100 + level, {"--set", "Cash=" + std::to_string(banked)});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.CountOf("was run over"), 0);
    EXPECT_EQ(r.CountOf("FallGuard"), 0);
    const bool multi = level != 1 && level != 3;
    EXPECT_EQ(r.CountOf("checked in at"), multi ? 3 : 2);
    EXPECT_EQ(r.CountOf("presses \\\"Career/UI/Next Stop/"), multi ? 2 : 0);
    EXPECT_GE(r.Find({"\"key\":\"LevelLocked2\"", "\"value\":1"}), 0);

    const Delivery d = Paid(r);
    ASSERT_GE(d.pays, 0) << "no payout";
    auto charges = Charges(r);
    int total = 0;
    for (auto [distance, charge] : charges) {
        EXPECT_EQ(charge, Charge(distance)) << distance << " m";
        total += charge;
    }
    EXPECT_EQ(charges.size(), level >= 5 ? size_t(multi ? 2 : 1) : 0u);
    EXPECT_EQ(d.charges, total);
    EXPECT_EQ(d.bonus, level >= 5 ? Bonus(d.score) : 0);
    int expected = d.charges + d.bonus;
    if (level >= 6) expected = std::max(0, expected - d.fuel);
    if (d.rating < 0 && level == 7) expected /= 2;
    if (d.rating < 0 && level == 8) expected = 0;
    EXPECT_EQ(d.pays, expected);
    EXPECT_GE(r.Find({"\"kind\":\"prefs\"", "\"key\":\"Cash\"",
                      "\"value\":" + std::to_string(banked + d.pays) + "}"}),
              0);
    EXPECT_GT(d.fuel, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, CareerLevelSim, ::testing::Range(1, 10),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "Level" + std::to_string(i.param);
                         });

// Career level 10 plays in scene 10's town with the two cars on the bus's tail; the timed run of
// scene 13 ends when its party reaches the stadium, inside three minutes.
TEST_F(CareerSim, LevelTenAndTheTimedRunPlayToTheirEnds) {
    SimRun ten = Level(10, 10, 7);
    ASSERT_EQ(ten.code, 0) << ten.err;
    int ok = ten.Find({"presses \\\"Career/UI/Objective/OK\\\""});
    int tail = ten.Find({"\"path\":\"Career/Pursuers/Suspicious Car\"", "\"value\":true"});
    ASSERT_GE(ok, 0);
    EXPECT_GT(tail, ok);  // the cars come out once the objective is read
    const Delivery d = Paid(ten);
    EXPECT_EQ(d.pays, std::max(0, d.charges + Bonus(d.score) - d.fuel));
    EXPECT_EQ(ten.CountOf("was run over"), 0);
    EXPECT_GE(ten.Find({"\"key\":\"LevelLocked11\"", "\"value\":1"}), 0);

    fs::remove_all(dir / "data");
    SimRun run = Level(13, 13, 3);
    ASSERT_EQ(run.code, 0) << run.err;
    int boarded = run.Find({"is on board"});
    int off = run.Find({"the group is off"});
    int done = run.Find({"the run is complete with"});
    ASSERT_GE(boarded, 0);
    ASSERT_GT(off, boarded);
    ASSERT_GE(done, off);
    EXPECT_LT(run.T(done), 185.0);
    EXPECT_GE(run.Find({"\"key\":\"Cash\"", "\"value\":100}"}), 0);
}

// The career menu from the main menu: the store sells the 500 bus for 700 cash, leaving 200,
// and the bus bought is the one the level puts on the road; with 499 nothing changes and a
// message says why.
TEST_F(CareerSim, TheStoreSellsABusAndTheLevelDrivesIt) {
    auto script = [](bool select) {
        std::string s = R"([{"wait": 1}, {"click": "Canvas/Consent/Dialog/Yes"},
            {"wait_for": {"kind": "active", "path": "Canvas/Menu", "value": true}},
            {"wait_for": {"kind": "active", "path": "Canvas/Fade", "value": false}},
            {"click": "Canvas/Menu/FirstScreen/Career"}, {"wait": 1},
            {"click": "Career Menu/UI/First Screen/Play"}, {"wait": 1},
            {"click": "Career Menu/UI/First Screen/Levels"}, {"wait": 1.5},
            {"click": "Career Menu/UI/Store/Next"}, {"wait": 1},
            {"click": "Career Menu/UI/Store/Buy"}, {"wait": 0.5},
            {"get": {"on": "Career Menu/UI/Store/Card/Your Cash", "component": "Text", "field": "text"}})";
        if (select)
            s += R"(, {"click": "Career Menu/UI/Store/Select"}, {"wait": 1.5},
                {"click": "Career Menu/UI/Levels/Level1"},
                {"wait_for": {"kind": "scene_loaded", "index": 1}}, {"wait": 0.5})";
        return s + "]";
    };
    SimRun bought = Sim({"--set", "Cash=700"}, script(true));
    ASSERT_EQ(bought.code, 0) << bought.err;
    EXPECT_GE(bought.Find({"\"key\":\"locked 2\"", "\"value\":1"}), 0);
    EXPECT_GE(bought.Find({"\"key\":\"Cash\"", "\"value\":200}"}), 0);
    EXPECT_GE(bought.Find({"\"kind\":\"field\"", "\"value\":\"Your Cash: $200 \""}), 0);
    int level = bought.Find({"\"kind\":\"scene_loaded\"", "\"index\":1"});
    ASSERT_GE(level, 0);
    EXPECT_GE(bought.Find({"\"key\":\"GameMode\"", "\"value\":\"Career\""}), 0);
    EXPECT_GT(bought.Find({"BusLivery: bus 2 on the road"}), level);

    fs::remove_all(dir / "data");
    SimRun short_ = Sim({"--set", "Cash=499"}, script(false));
    ASSERT_EQ(short_.code, 0) << short_.err;
    EXPECT_EQ(short_.Find({"\"key\":\"locked 2\"", "\"value\":1"}), -1);
    EXPECT_EQ(short_.CountOf("\"key\":\"Cash\""), 1);  // only the --set before the run
    EXPECT_GE(short_.Find({"\"kind\":\"toast\"",
                           "Not enough cash: the Metro Express costs $500, you have $499"}),
              0);
    EXPECT_GE(short_.Find({"\"kind\":\"field\"", "\"value\":\"Your Cash: $499 \""}), 0);
}

// ---- in process ------------------------------------------------------------------------------

constexpr double kFrame = 1.0 / 60;

class CareerScene1 : public ::testing::Test {
  protected:
    void SetUp() override {
        PlayerPrefs::UseMemory();
        std::string err;
        ASSERT_TRUE(engine.scenes().LoadBuildTable(&err)) << err;
    }
    void TearDown() override {
        Autopilot::Get().SetEnabled(false);
        Autopilot::Get().Reset();
        Time::SetTimeScale(1);
    }
    void Load(int level) {
        PlayerPrefs::SetString("GameMode", "Career");
        PlayerPrefs::SetInt("LevelNumber", level);
        std::string err;
        ASSERT_TRUE(engine.scenes().LoadNow(1, &err)) << err;
        engine.Frame(kFrame);
        bus = Obj("Career/Big Rig");
        ASSERT_NE(bus, nullptr);
        stats = bus->GetComponent<PlayerStats>();
    }
    template <class F>
    bool RunUntil(F done, double seconds) {
        return support::RunUntil(engine, done, seconds, kFrame);
    }
    void Run(double seconds) { support::RunFor(engine, seconds, kFrame); }
    static GameObject* Obj(const std::string& path) { return support::Obj(path); }
    static std::string Label(const std::string& path) {
        Text* t = support::Get<Text>(path);
        return t ? t->text : "<none>";
    }
    // The pick-up the level started with.
    AdvancePickAndDrop* FirstPickUp() {
        for (GameObject* go : Engine::Current().LiveObjects())
            if (auto* s = go->GetComponent<AdvancePickAndDrop>();
                s && go->activeInHierarchy() && s->TYPE == "PickUp")
                return s;
        return nullptr;
    }
    Engine engine;
    GameObject* bus = nullptr;
    PlayerStats* stats = nullptr;

  private:
    support::AssetRoots roots_{{CONVOY_SOURCE_DIR "/assets"}};
};

TEST_F(CareerScene1, ALevelStartsAtTheDepotWithTheDescriptionAndTheChosenSteering) {
    PlayerPrefs::SetInt("ControlType", 2);
    PlayerPrefs::SetInt("Skin", 2);
    Load(3);
    EXPECT_FALSE(Obj("Campaign")->activeSelf());
    EXPECT_FALSE(Obj("Main Camera")->activeSelf());  // the career's own camera drives
    EXPECT_TRUE(Obj("Career/Main Camera")->activeInHierarchy());
    EXPECT_FALSE(Obj("Canvas/PauseButton")->activeSelf());
    EXPECT_EQ(bus->name, "Big Rig");
    EXPECT_EQ(bus->tag, "Player");
    EXPECT_LT(Vector3::Distance(bus->transform().position(), {120, 0.1f, 23}), 0.5f);
    // The bus bought and chosen in the store; its steering as the settings say.
    EXPECT_TRUE(Obj("Career/Big Rig/Liveries/Metro Express")->activeSelf());
    EXPECT_FALSE(Obj("Career/Big Rig/Liveries/City Liner")->activeSelf());
    EXPECT_EQ(bus->GetComponent<VehicleRoot>()->GetInput(),
              Obj("Canvas")->GetComponent<MobileInput>());
    EXPECT_EQ(Obj("Canvas")->GetComponent<MobileInput>()->steeringMode(), MobileInput::kButtons);
    EXPECT_TRUE(Obj("Career/UI/HUD/Steering/Buttons")->activeSelf());
    EXPECT_FALSE(Obj("Career/UI/HUD/Steering/Wheel")->activeSelf());
    // Level 3 shows the rating, not yet the cash.
    EXPECT_TRUE(Obj("Career/UI/HUD/Career HUD/Rating")->activeSelf());
    EXPECT_FALSE(Obj("Career/UI/HUD/Career HUD/Currency")->activeSelf());

    // The objective waits, the bus held, until its description is typed and OK pressed.
    AdvancePickAndDrop* first = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (first = FirstPickUp()) != nullptr; }, 1));
    EXPECT_TRUE(Obj("Career/UI/Objective")->activeSelf());
    EXPECT_FALSE(Obj("Canvas/HUD")->activeSelf());
    const std::string text = AdvancePickAndDrop::Description(3) + first->locationName;
    ASSERT_TRUE(RunUntil([&] { return Label("Career/UI/Objective/Description") == text; }, 15));
    EXPECT_TRUE(bus->GetComponent<Rigidbody>()->isKinematic);
    auto* ok = Obj("Career/UI/Objective/OK")->GetComponent<Button>();
    ASSERT_TRUE(ok->interactable);
    ok->Click();
    Run(0.1);
    EXPECT_FALSE(Obj("Career/UI/Objective")->activeSelf());
    EXPECT_TRUE(Obj("Canvas/HUD")->activeSelf());
    EXPECT_TRUE(Obj("Career/UI/Pause")->activeSelf());
    EXPECT_FALSE(bus->GetComponent<Rigidbody>()->isKinematic);
    EXPECT_EQ(first->AI_Passenger.size(), 3u);
}

TEST_F(CareerScene1, RunningOverAWaitingPassengerFailsTheLevel) {
    Load(1);
    AdvancePickAndDrop* stop = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (stop = FirstPickUp()) != nullptr; }, 1));
    Obj("Career/UI/Objective/OK")->GetComponent<Button>()->SetInteractable(true);
    Obj("Career/UI/Objective/OK")->GetComponent<Button>()->Click();
    Run(0.1);
    GameObject* person = stop->AI_Passenger[1].get();
    ASSERT_NE(person, nullptr);
    auto* walker = person->GetComponent<AdvanceAICharacter>();
    // Straight at the person from 12 m, at 8 m/s.
    Vector3 at = person->transform().position();
    Rigidbody* rb = bus->GetComponent<Rigidbody>();
    bus->transform().SetPositionAndRotation({at.x - 12, 0.1f, at.z}, Quaternion::Euler(0, 90, 0));
    ASSERT_TRUE(RunUntil(
        [&] {
            rb->velocity = {8, rb->velocity.y, 0};
            return walker->IsDead;
        },
        4))
        << "the person was not hit";
    Run(0.1);
    EXPECT_TRUE(Obj("Career/UI/Fail")->activeSelf());
    EXPECT_EQ(Label("Career/UI/Fail/Reason"), "You killed a person");
    EXPECT_EQ(Time::timeScale(), 0.5f);
    EXPECT_FALSE(Obj("Canvas/HUD")->activeSelf());
}

TEST_F(CareerScene1, TheCrateYardPaysForThreeCratesAndTheFuelStationFillsTheTank) {
    PlayerPrefs::SetInt("Cash", 40);
    Load(0);  // a free roam: no stop is chosen
    EXPECT_EQ(FirstPickUp(), nullptr);
    auto* zone = Obj("Career/Crate Yard/Bank Zone/Volume")->GetComponent<DropLocationScript>();
    const Vector3 centre = zone->transform().position();
    for (int i = 0; i < 3; ++i) {
        GameObject* crate = Obj("Career/Crate Yard/Crate " + std::to_string(i + 1));
        crate->transform().SetPosition(centre + Vector3{float(i * 2 - 2), 0, 0});
        Run(0.2);
    }
    EXPECT_EQ(zone->currentNumberCrates, 3);
    EXPECT_EQ(PlayerPrefs::GetInt("Cash", 0), 190);

    // Rest at the fuel station: a full tank and 100 points, once.
    stats->FUEL = 30;
    GameObject* station = Obj("Career/Services/Fuel Station/Point");
    bus->transform().SetPositionAndRotation(station->transform().position() - Vector3{0, 1.4f, 0},
                                            Quaternion::Euler(0, 90, 0));
    bus->GetComponent<Rigidbody>()->velocity = Vector3::zero();
    ASSERT_TRUE(RunUntil([&] { return stats->FUEL == 100; }, 3));
    EXPECT_EQ(stats->SCORE, 1100);
    Run(1);
    EXPECT_EQ(stats->SCORE, 1100);
}

}  // namespace
}  // namespace convoy
