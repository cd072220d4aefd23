// The shooter kit in the survival arena (scene 11): a crowd of enemies on the navigation mesh
// hunting the on-foot player and shooting at him, one headless frame (60 a second) at a time.
// The player stands his ground and cannot die; the arena's own spawners are paused, the crowd is
// placed round him at the start. Counters: enemies alive and attacking, their shots and hits per
// second of play.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "platform/audio/audio_mixer.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/scene_file.h"
#include "platform/core/scene_manager.h"
#include "platform/prefs/player_prefs.h"
#include "platform/shooter_kit/shooter_kit.h"

namespace convoy {
namespace {

constexpr double kFrame = 1.0 / 60;

void BM_EnemiesHuntAndShootInTheArena(benchmark::State& state) {
    const int crowd = int(state.range(0));
    Assets::SetRoots({CONVOY_SOURCE_DIR "/assets", CONVOY_BINARY_DIR "/assets"});
    PlayerPrefs::UseMemory();
    SetAudioMixer(nullptr);
    Random::InitState(3);
    Engine engine;
    std::string error;
    if (!engine.scenes().LoadBuildTable(&error) || !engine.scenes().LoadNow(11, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (NPCSpawner* s : FindObjectsOfType<NPCSpawner>()) s->paused = true;
    FPSPlayer* player = FPSPlayer::Active();
    if (!player) {
        state.SkipWithError("scene 11 has no on-foot player");
        return;
    }
    player->hitPoints = player->maxHitPoints = 1e6f;  // a float that still counts single hits
    // The crowd in two rings round the player's start, all hunting him.
    const Vector3 centre = player->transform().position() + Vector3(0, 0, 20);
    GameObject* tmpl = Prefabs::Get("Enemy Soldier");
    for (int i = 0; i < crowd; ++i) {
        const float a = float(i) * 2.0f * Mathf::PI / float(crowd);
        const float r = i % 2 ? 12.0f : 20.0f;
        GameObject* go = Instantiate(tmpl, centre + Vector3(std::cos(a) * r, 0, std::sin(a) * r),
                                     Quaternion::Euler(0, float(i) * 37.0f, 0));
        auto* ai = go->GetComponent<NPCAI>();
        ai->hitPoints = 1e9f;
        ai->coverChance = 0.2f;
        ai->StartHunting();
    }
    // Two seconds for the crowd to find its way in.
    for (int i = 0; i < 120; ++i) engine.Frame(kFrame);
    const float hp0 = player->hitPoints;
    int frames = 0;
    for (auto _ : state) {
        engine.Frame(kFrame);
        ++frames;
    }
    int shots = 0;
    if (auto* m = RecordingAudioMixer())
        for (auto& e : m->entries())
            if (e.what == "start" && e.clip == "Audio/EnemyRifleShot") ++shots;
    int attacking = 0;
    for (NPCAI* n : NPCRegistry::All())
        if (n->state == NPCState::Attack) ++attacking;
    const double seconds = frames * kFrame;
    state.counters["alive"] = double(NPCRegistry::All().size());
    state.counters["attacking"] = attacking;
    state.counters["shots/s"] = seconds > 0 ? shots / (seconds + 2.0) : 0;
    state.counters["hits/s"] =
        seconds > 0 ? (hp0 - player->hitPoints) / tmpl->GetComponent<NPCAI>()->shotDamage / seconds
                    : 0;
}
BENCHMARK(BM_EnemiesHuntAndShootInTheArena)->Arg(40)->Unit(benchmark::kMillisecond)->MinTime(5);

}  // namespace
}  // namespace convoy
