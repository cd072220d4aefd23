#pragma once
// The shooter kit tests' world: the yard fixture (tests/fixtures/shooter_kit/scenes/yard.json)
// with the game's FPS Rig and Enemy Soldier prefabs, fresh preferences and a recording mixer.
// One frame is one physics step (50 frames a second) unless a test says otherwise.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/audio/audio_mixer.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/scene_file.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/prefs/player_prefs.h"
#include "platform/shooter_kit/shooter_kit.h"
#include "support/asset_roots.h"
#include "support/world.h"

namespace convoy::testing {

// Counts the calls callback lists and messages make on it ("Hit", "PickUpItem": something that
// can be used).
class CallCounter : public Behaviour {
  public:
    int calls = 0;
    void Hit() { ++calls; }
    void PickUpItem() { ++calls; }
};

class KitScene : public ::testing::Test {
  protected:
    static constexpr double kFrame = 0.02;

    void SetUp() override {
        PlayerPrefs::UseMemory();
        SetAudioMixer(nullptr);
        Random::InitState(7);
        engine.scenes().SetBuildTable({{0, "yard.json", {"Yard"}}});
        std::string error;
        ASSERT_TRUE(engine.scenes().LoadNow(0, &error)) << error;
        player = GameObject::Find("Rig/FPS Player")->GetComponent<FPSPlayer>();
        input = player->GetComponent<FPSInput>();
        weapons = GameObject::Find("Rig/Main Camera/FPS Weapons")->GetComponent<PlayerWeapons>();
        Frame();
    }
    void TearDown() override { Time::SetTimeScale(1); }
    void Frame(int n = 1) { support::RunFrames(engine, n, kFrame); }
    void Run(double seconds) { support::RunFor(engine, seconds, kFrame); }
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        return support::RunUntil(engine, done, seconds, kFrame);
    }
    // Puts the player's feet at `at`, facing `yaw` degrees, level, at rest.
    void Place(const Vector3& at, float yaw = 0) {
        player->transform().SetPosition(at);
        input->Clear();
        input->look = {yaw - player->yaw(), -player->pitch};
        Frame(2);
    }
    Vector3 Feet() const { return player->transform().position(); }
    // An enemy from the game's prefab, facing `yaw`.
    NPCAI* Enemy(const Vector3& at, float yaw, bool hunting = false) {
        GameObject* tmpl = Prefabs::Get("Enemy Soldier");
        GameObject* go = Instantiate(tmpl, at, Quaternion::Euler(0, yaw, 0));
        auto* ai = go->GetComponent<NPCAI>();
        if (hunting) ai->huntPlayer = true;
        return ai;
    }
    static CallCounter* Counter(const char* name) {
        return GameObject::Create(name)->AddComponent<CallCounter>();
    }
    int Started(const std::string& clip) const {
        int n = 0;
        if (auto* m = RecordingAudioMixer())
            for (auto& e : m->entries())
                if (e.what == "start" && e.clip == clip) ++n;
        return n;
    }

  private:
    support::AssetRoots roots_{{CONVOY_SOURCE_DIR "/tests/fixtures/shooter_kit",
                                CONVOY_SOURCE_DIR "/assets", CONVOY_BINARY_DIR "/assets"}};

  protected:
    Engine engine;
    FPSPlayer* player = nullptr;
    FPSInput* input = nullptr;
    PlayerWeapons* weapons = nullptr;
};

}  // namespace convoy::testing
