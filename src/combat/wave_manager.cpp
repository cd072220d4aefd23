#include "combat/wave_manager.h"

#include "flow/progress_keys.h"
#include "platform/audio/audio_source.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/prefs/player_prefs.h"
#include "platform/shooter_kit/camera_control.h"
#include "platform/shooter_kit/fps_player.h"
#include "platform/shooter_kit/hud.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tween.h"
#include "story/story_ui.h"

namespace convoy {

namespace {
constexpr int kBreakOutLevel = 5;
constexpr int kFamilyLevel = 6;
constexpr const char* kRunawayLine = "Find a vehcile to leave this area.";

template <class T>
std::vector<Ref<T>> AllIn(GameObject* root) {
    std::vector<Ref<T>> out;
    if (root)
        for (T* t : root->GetComponentsInChildren<T>(true)) out.push_back(t);
    return out;
}

// The label of a display text: the Text on its own object.
Text* LabelOf(const Ref<WarmupText>& w) {
    WarmupText* t = w.get();
    return t ? t->GetComponent<Text>() : nullptr;
}
}  // namespace

void MultiDimensionalInt::Describe(StructBuilder<MultiDimensionalInt>& t) {
    t.field("NpcCounts", &MultiDimensionalInt::NpcCounts, "enemies each spawner makes");
    t.field("NpcLoads", &MultiDimensionalInt::NpcLoads, "of them alive at once, per spawner");
    t.field("NpcDelay", &MultiDimensionalInt::NpcDelay,
            "least seconds between two spawns, per spawner");
    t.field("NpcTypes", &MultiDimensionalInt::NpcTypes, "the enemy template of each spawner");
}

void WaveManager::ShowWave() {
    const int remaining = NpcsToSpawn - killedNpcs;
    for (auto& w : WaveText2)
        if (convoy::WaveText* t = w.get()) {
            t->waveNumber = waveNumber;
            t->remaining = remaining;
        }
}

template <class F>
void WaveManager::EachWarmup(F f) {
    for (auto& w : WarmupText2)
        if (convoy::WarmupText* t = w.get()) f(*t);
}

void WaveManager::PaintWarmup() {
    if (Text* l = WarmupGUIText1.get()) l->color = tempColor;
    if (Text* l = WarmupGUIText2.get()) l->color = tempColor2;
}

void WaveManager::Start() {
    if (CameraControl* cam = CameraControl::Main()) FPSPlayerComponent = cam->player();
    if (!FPSPlayerComponent)
        Debug::LogWarning("WaveManager: no player behind the main camera's controller");
    AudioSource* source = gameObject().AddComponent<AudioSource>();
    source->spatialBlend = 0;
    source->playOnAwake = false;
    asource = source;

    waveGuiObjInstance = InstantiateHudPiece(waveGuiObj.get());
    WaveText2 = AllIn<convoy::WaveText>(waveGuiObjInstance.get());
    WaveText = WaveText2.empty() ? nullptr : WaveText2.front();
    ShowWave();

    warmupGuiObjInstance = InstantiateHudPiece(warmupGuiObj.get());
    WarmupText2 = AllIn<convoy::WarmupText>(warmupGuiObjInstance.get());
    WarmupText = WarmupText2.empty() ? nullptr : WarmupText2.front();
    if (WaveText2.size() < 2 || WarmupText2.size() < 2)
        Debug::LogError("WaveManager on \"" + gameObject().Path() +
                        "\": each display needs a text on its root and one on its first child");
    WarmupGUIText1 = LabelOf(WarmupText);
    WarmupGUIText2 = WarmupText2.size() > 1 ? LabelOf(WarmupText2[1]) : nullptr;
    if (Text* l = WarmupGUIText1.get()) tempColor = l->color;
    if (Text* l = WarmupGUIText2.get()) tempColor2 = l->color;
    EachWarmup([&](convoy::WarmupText& t) { t.countDown = countDown; });

    StartCoroutine("StartWave");
}

void WaveManager::OnEnable() {
    for (GameObject* display : {waveGuiObjInstance.get(), warmupGuiObjInstance.get()})
        if (display) display->SetActive(true);
}

void WaveManager::OnDisable() {
    for (GameObject* display : {waveGuiObjInstance.get(), warmupGuiObjInstance.get()})
        if (display && !display->destroyed()) display->SetActive(false);
}

Routine WaveManager::StartWave() {
    // Started on a spawner when a wave's last enemy falls: the manager may go meanwhile.
    // Switched off (the player has left the fight), it runs no more waves.
    Ref<WaveManager> self(this);
    co_await Wait(warmupTime);
    if (!self || !self->isActiveAndEnabled()) co_return;
    // A wave started while the previous one was still being announced (a warm-up shorter than
    // the announcement) takes the display over: the older run stops driving it.
    const int run = ++runs_;
    fxPlayed = false;
    countDown = warmupTime;
    EachWarmup([&](convoy::WarmupText& t) { t.countDown = warmupTime; });
    NpcsToSpawn = 0;
    killedNpcs = 0;

    const int count = int(waves.size());
    if (waveNumber > count) {
        waveNumber = 1;
    } else if (waveNumber < count) {
        ++waveNumber;
    } else {
        lastWave = true;
        waveNumber = 1;
    }
    ShowWave();

    tempColor.a = tempColor2.a = 1;
    EachWarmup([](convoy::WarmupText& t) { t.waveBegins = false; });
    if (waveNumber > 1 || lastWave) {
        startTime = Time::time();
        EachWarmup([](convoy::WarmupText& t) { t.waveComplete = true; });
        if (!waveEndFx.empty() && !fxPlayed2) {
            if (AudioSource* a = asource.get()) a->PlayOneShot(waveEndFx);
            if (FPSPlayer* p = FPSPlayerComponent.get()) p->SlowMotion(1);
            fxPlayed2 = true;
        }
    }
    lastWave = false;
    Debug::Log("Wave " + std::to_string(waveNumber));

    if (waveNumber < 1 || waveNumber > count) {
        Debug::LogError("WaveManager on \"" + gameObject().Path() + "\": the wave table is empty");
        co_return;
    }
    const MultiDimensionalInt& wave = waves[size_t(waveNumber - 1)];
    for (size_t i = 0; i < NpcSpawners.size(); ++i) {
        NPCSpawner* s = NpcSpawners[i].get();
        if (!s) continue;
        if (i >= wave.NpcCounts.size() || i >= wave.NpcLoads.size() || i >= wave.NpcDelay.size() ||
            i >= wave.NpcTypes.size()) {
            Debug::LogError("WaveManager on \"" + gameObject().Path() + "\": wave " +
                            std::to_string(waveNumber) + " has no column for spawner " +
                            std::to_string(i));
            continue;
        }
        s->npcTemplate = wave.NpcTypes[i];
        s->spawnCount = wave.NpcCounts[i];
        s->maxAlive = wave.NpcLoads[i];
        s->spawnDelay = wave.NpcDelay[i];
        NpcsToSpawn += s->spawnCount;
        s->paused = true;
        s->spawnedCount = 0;
        s->huntPlayer = true;
        s->unlimited = false;
    }

    for (;;) {
        if (!self || !self->isActiveAndEnabled()) co_return;
        EachWarmup([](convoy::WarmupText& t) { t.verticalOffset = t.baseOffset; });
        if (startTime + kCompleteShown < Time::time()) {
            countDown -= Time::deltaTime();
            EachWarmup([&](convoy::WarmupText& t) {
                t.waveComplete = false;
                t.countDown = countDown;
            });
        }
        PaintWarmup();
        if (countDown <= 0 && !waveStartFx.empty() && !fxPlayed) {
            for (auto& s : NpcSpawners)
                if (NPCSpawner* sp = s.get()) sp->paused = false;
            EachWarmup([](convoy::WarmupText& t) { t.waveBegins = true; });
            fxPlayed = true;
            fxPlayed2 = false;
            if (AudioSource* a = asource.get()) a->PlayOneShot(waveStartFx);
        }
        if (countDown <= -kIncomingShown) {
            StartCoroutine("FadeWarmupText");
            fxPlayed = false;
            co_return;
        }
        co_await NextFrame();
        if (!self || runs_ != run) co_return;
    }
}

Routine WaveManager::FadeWarmupText() {
    for (;;) {
        const float dt = Time::deltaTime();
        tempColor.a -= dt;
        tempColor2.a -= dt;
        EachWarmup([&](convoy::WarmupText& t) { t.verticalOffset -= kFadeDrift * dt; });
        PaintWarmup();
        if (tempColor.a <= 0 && tempColor2.a <= 0) co_return;
        co_await NextFrame();
    }
}

void WaveManager::OnSpawnedNpcKilled(NPCSpawner& spawner) {
    if (!isActiveAndEnabled()) return;
    ++killedNpcs;
    if (killedNpcs >= NpcsToSpawn) spawner.StartCoroutine(StartWave(), "StartWave");
}

void WaveManager::FixedUpdate() {
    const int level = PlayerPrefs::GetInt(progress::kLevelNumber, 0);
    if (level == kBreakOutLevel && killedNpcs >= kEnoughKills && !EnoughKilling) {
        if (GameObject* entry = EntryPoint.get())
            entry->SetActive(true);
        else
            Debug::LogWarning("WaveManager: EntryPoint not set");
        StartCoroutine("Runaway");
        EnoughKilling = true;
    } else if (level == kFamilyLevel && killedNpcs >= kEnoughKills && !EnoughKilling) {
        story::TogglePanel(CompleteFamily.get(), "WaveManager");
        EnoughKilling = true;
        StartCoroutine("stop");
    }
    const int remaining = NpcsToSpawn - killedNpcs;
    if (convoy::WaveText* t = WaveText.get(); t && t->remaining != remaining) ShowWave();
}

Routine WaveManager::Runaway() {
    GameObject* panel = MessagePanel.get();
    story::TogglePanel(panel, "WaveManager");
    story::TypeLine(story::ChildNamed(panel, "PointText"), kRunawayLine, "WaveManager");
    co_await Wait(kRunawayMessage);
    story::TogglePanel(MessagePanel.get(), "WaveManager");
}

Routine WaveManager::stop() {
    co_await Wait(kFreezeAfter);
    // The game freezes behind the completion panel; a player who has already gone on from it
    // (its Next closes it and starts the next level's load) must not be frozen mid-load.
    GameObject* panel = CompleteFamily.get();
    UITween* tween = panel ? panel->GetComponent<UITween>() : nullptr;
    if (tween ? tween->isOpen() : panel && panel->activeInHierarchy()) Time::SetTimeScale(0);
}

void SpawnWave::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Player")) return;
    if (GameObject* manager = WaveManager.get())
        manager->SetActive(true);
    else
        Debug::LogWarning("SpawnWave on \"" + gameObject().Path() + "\": WaveManager not set");
    Destroy(&gameObject());
}

CONVOY_COMPONENT(WaveManager) {
    t.field("FPSPlayerComponent", &WaveManager::FPSPlayerComponent,
            "the on-foot player (found behind the main camera's controller at start)");
    t.field("NpcSpawners", &WaveManager::NpcSpawners,
            "the enemy spawners; spawner i takes column i of each wave");
    t.field("waves", &WaveManager::waves, "the wave table, played in order and round again");
    t.field("warmupTime", &WaveManager::warmupTime, "seconds of warm-up before each wave");
    t.field("startTime", &WaveManager::startTime,
            "game time the last \"WAVE COMPLETE\" began (-512: none yet)");
    t.field("countDown", &WaveManager::countDown,
            "seconds left before the wave begins (below 0 while it is announced)");
    t.field("NpcsToSpawn", &WaveManager::NpcsToSpawn, "enemies in the wave, all spawners");
    t.field("killedNpcs", &WaveManager::killedNpcs, "enemies of the wave killed so far");
    t.field("waveNumber", &WaveManager::waveNumber, "the wave being played, from 1 (0: none)");
    t.field("waveStartFx", &WaveManager::waveStartFx,
            "sound of a wave's start; the spawners are let loose with it (none: no wave starts)");
    t.field("waveEndFx", &WaveManager::waveEndFx, "sound of a completed wave (with slow motion)");
    t.field("fxPlayed", &WaveManager::fxPlayed, "the wave has begun");
    t.field("fxPlayed2", &WaveManager::fxPlayed2,
            "the completed wave's sound and slow motion have been played");
    t.field("lastWave", &WaveManager::lastWave, "the table has just wrapped to its first wave");
    t.field("waveGuiObj", &WaveManager::waveGuiObj,
            "template of the wave display (WaveText on its root and its first child)");
    t.field("warmupGuiObj", &WaveManager::warmupGuiObj,
            "template of the warm-up display (WarmupText on its root and its first child)");
    t.field("MessagePanel", &WaveManager::MessagePanel,
            "level 5's message panel (UITween, child \"PointText\" with an AutoType)");
    t.field("CompleteFamily", &WaveManager::CompleteFamily, "level 6's completion panel (UITween)");
    t.field("EntryPoint", &WaveManager::EntryPoint,
            "level 5's vehicle entry, switched on at the tenth kill");
    t.field("EnoughKilling", &WaveManager::EnoughKilling,
            "the level's end of fighting has happened");
    t.op("StartWave", &WaveManager::StartWave,
         "runs one wave: warm-up, announcement, the spawners let loose");
    t.op("FadeWarmupText", &WaveManager::FadeWarmupText, "fades the warm-up text out");
    t.op("Runaway", &WaveManager::Runaway, "level 5: tells the player to find a vehicle, 5 s");
    t.op("stop", &WaveManager::stop,
         "freezes the game 2 s later, if the completion panel is still up");
}

CONVOY_COMPONENT(SpawnWave) {
    t.field("WaveManager", &SpawnWave::WaveManager,
            "the wave manager's object, switched on when the player walks in");
}

}  // namespace convoy
