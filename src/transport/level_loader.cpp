#include "transport/level_loader.h"

#include "flow/progress_keys.h"
#include "navigation/player_stats.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/prefs/player_prefs.h"

namespace convoy {

namespace {
// Levels count from 1 and children from 0, so level 3 uses child 2.
constexpr int kFirstPlaced = 1;
constexpr int kLastPlaced = 3;

// Gives null for an unset parent as well as for an index out of range, so callers need a single
// test for both.
GameObject* ChildOf(GameObject* parent, int i) {
    if (!parent || i < 0 || i >= parent->transform().childCount()) return nullptr;
    return &parent->transform().GetChild(i)->gameObject();
}
}  // namespace

void levelLoader::Awake() {
    LevelNumber = PlayerPrefs::GetInt(progress::kLevelNumber, 0);
    LoadLevel(LevelNumber);
}

void levelLoader::LoadLevel(int level) {
    GameObject* starts = StartPoint.get();
    GameObject* ends = EndPoint.get();
    GameObject* pickUps = PickUpPoint.get();
    placedStart_ = nullptr;
    if (!ends) {
        Debug::LogWarning("levelLoader: EndPoint not set");
        return;
    }
    int count = ends->transform().childCount();
    // The three parents should hold one child per level; a shorter one is reported, not read past.
    for (GameObject* parent : {starts, pickUps})
        if (parent && parent->transform().childCount() < count)
            Debug::LogWarning("levelLoader: \"" + parent->Path() +
                              "\" has fewer children than EndPoint");
    for (int i = 0; i < count; ++i)
        for (GameObject* parent : {starts, ends, pickUps})
            if (GameObject* c = ChildOf(parent, i); c && c->activeSelf()) c->SetActive(false);

    if (level < kFirstPlaced || level > kLastPlaced) return;
    int index = level - 1;
    GameObject* start = ChildOf(starts, index);
    GameObject* pickUp = ChildOf(pickUps, index);
    if (!start || !pickUp) {
        Debug::LogWarning("levelLoader: no start or pick-up point for level " +
                          std::to_string(level));
        return;
    }
    start->SetActive(true);
    pickUp->SetActive(true);
    std::string fuel;
    if (GameObject* player = Playercharacter.get()) {
        player->transform().SetPosition(start->transform().position());
        placedStart_ = start;
        if (auto* stats = player->GetComponent<PlayerStats>()) {
            stats->FUEL = 100;
            fuel = ", fuel " + std::to_string(stats->FUEL);
        }
    } else {
        Debug::LogWarning("levelLoader: Playercharacter not set");
    }
    IsLevelActive = true;
    Debug::Log("levelLoader: level " + std::to_string(level) + " starts at \"" + start->Path() +
               "\"" + fuel + ", pick-up \"" + pickUp->Path() + "\"");
}

GameObject* StartEndPoint::GetNextCheckPoint() {
    // With eight points n is 5 and an index from 0 to 4 is drawn; with three points n is 3 and the
    // index is 0 to 2.
    int n = std::min<int>(int(EndPoints.size()), 5);
    if (n == 0) return nullptr;
    GameObject* chosen = EndPoints[size_t(Random::Range(0, n))].get();
    if (chosen) chosen->SetActive(true);
    return chosen;
}

CONVOY_COMPONENT(levelLoader) {
    t.field("LevelNumber", &levelLoader::LevelNumber, "\"LevelNumber\", read when created");
    t.field("StartPoint", &levelLoader::StartPoint,
            "parent of one start point per level (child 0 = level 1)");
    t.field("EndPoint", &levelLoader::EndPoint, "parent of one end point per level");
    t.field("PickUpPoint", &levelLoader::PickUpPoint, "parent of one pick-up point per level");
    t.field("Playercharacter", &levelLoader::Playercharacter, "the player's vehicle root");
    t.field("IsLevelActive", &levelLoader::IsLevelActive, "a start point was chosen");
    t.op("LoadLevel", &levelLoader::LoadLevel,
         "places the vehicle at a level's start point and switches on its stops");
}

CONVOY_COMPONENT(StartEndPoint) {
    t.field("StartPoints", &StartEndPoint::StartPoints, "start points");
    t.field("EndPoints", &StartEndPoint::EndPoints,
            "end points; GetNextCheckPoint picks among the first five");
    t.op("GetNextCheckPoint", &StartEndPoint::GetNextCheckPointOp,
         "switches on one of the end points at random");
}

}  // namespace convoy
