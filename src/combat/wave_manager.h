#pragma once
// Enemy waves of the on-foot stretches. The manager's object waits switched off until the player
// walks into a SpawnWave volume (or a level's trigger switches it on); from then on it runs the
// wave table round and round: wave 1, 2, ..., the last, 1 again, for as long as the stretch
// lasts.
//
// One wave:
//   warm-up wait (warmupTime; the old display stands) -> "WAVE COMPLETE" for 3 s (not before the
//   very first wave) -> "Warmup Time : n" counting down from warmupTime -> at 0 "INCOMING WAVE",
//   the start sound, and the spawners let loose -> the warm-up text fades 2.75 s later -> the
//   fight, the wave text counting the enemies left -> the last kill starts the next wave.
// Each spawner of NpcSpawners (in order) gets the settings of its column of the wave: the enemy
// template, how many, how many alive at once and the least time between two. The spawners are
// let loose only together with the wave's start sound: a wave without one never begins.
//
// Levels 5 and 6 end their fighting at the tenth kill of a wave (the count starts again with each
// wave): in level 5 the vehicle entry point comes on and the message panel says where to go for
// 5 s (the fighting goes on); in level 6 the completion panel opens and the game freezes behind
// it 2 s later (unless the player has gone on from it already). Either happens once.
//
// SpawnWave switches a wave manager's object on when the player enters its volume, and removes
// itself, so it fires once.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/shooter_kit/npc_spawner.h"

namespace convoy {

class AudioSource;
class Collider;
class FPSPlayer;
class Text;
class WaveText;
class WarmupText;

// One wave of the table; column i is for spawner i of NpcSpawners.
struct MultiDimensionalInt {
    std::vector<int> NpcCounts;
    std::vector<int> NpcLoads;
    std::vector<float> NpcDelay;
    std::vector<ObjectRef> NpcTypes;
    static void Describe(StructBuilder<MultiDimensionalInt>& t);
};

class WaveManager : public Behaviour, public NPCSpawnerListener {
  public:
    Ref<FPSPlayer> FPSPlayerComponent;
    std::vector<Ref<NPCSpawner>> NpcSpawners;
    std::vector<MultiDimensionalInt> waves;
    float warmupTime = 20;
    float startTime = -512;
    float countDown = 0;
    int NpcsToSpawn = 0;
    int killedNpcs = 0;
    int waveNumber = 0;
    std::string waveStartFx;
    std::string waveEndFx;
    Ref<AudioSource> asource;
    bool fxPlayed = false;
    bool fxPlayed2 = false;
    bool lastWave = false;
    ObjectRef waveGuiObj;
    ObjectRef warmupGuiObj;
    ObjectRef waveGuiObjInstance;
    ObjectRef warmupGuiObjInstance;
    Ref<convoy::WaveText> WaveText;
    std::vector<Ref<convoy::WaveText>> WaveText2;
    Ref<convoy::WarmupText> WarmupText;
    std::vector<Ref<convoy::WarmupText>> WarmupText2;
    Ref<Text> WarmupGUIText1;
    Ref<Text> WarmupGUIText2;
    Color tempColor;
    Color tempColor2;
    ObjectRef MessagePanel;
    ObjectRef CompleteFamily;
    ObjectRef EntryPoint;
    bool EnoughKilling = false;

    static constexpr float kCompleteShown = 3;      // "WAVE COMPLETE" before the countdown
    static constexpr float kIncomingShown = 2.75f;  // "INCOMING WAVE" before it fades
    static constexpr float kFadeDrift = 0.05f;      // screen heights a second while fading
    static constexpr int kEnoughKills = 10;
    static constexpr double kRunawayMessage = 5;
    static constexpr double kFreezeAfter = 2;

    void Start() override;
    void FixedUpdate() override;
    // The wave and warm-up displays are up only while the manager is: switched off (the player
    // has left the fight), its displays go with it.
    void OnEnable() override;
    void OnDisable() override;
    // A spawner's enemy died: counted while the manager is on; the last of the wave starts the
    // next one, on that spawner.
    void OnSpawnedNpcKilled(NPCSpawner& spawner) override;

    Routine StartWave();
    Routine FadeWarmupText();
    Routine Runaway();
    Routine stop();

  private:
    void ShowWave();
    template <class F>
    void EachWarmup(F f);
    void PaintWarmup();
    int runs_ = 0;  // StartWave runs that got past their warm-up wait
};

class SpawnWave : public Behaviour {
  public:
    ObjectRef WaveManager;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace convoy
