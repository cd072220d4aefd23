#pragma once
// The engine: owns the objects of the running world and runs the frame.
//
// Frame order (Engine::Frame):
//  1. Start for components enabled since the last frame.
//  2. Fixed steps: accumulate realDelta x timeScale (capped at 0.333 s); per whole fixedDeltaTime
//     (all of it exact counts, see time.h):
//     FixedUpdate, systems step (physics: trigger and collision callbacks), fixed-step routines.
//  3. Update.   4. Routines (next frame, timed, conditions).   5. Asynchronous loads progress.
//  6. LateUpdate.   7. Drawing and OnGUI (front end).   8. End-of-frame routines.
//  9. Destroys take effect; a requested scene load is carried out.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/time.h"

namespace convoy {

class GameObject;
class Component;
class Behaviour;
class SceneManager;

// Subsystems that take part in the frame (physics, navigation, audio, the front ends).
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    virtual void FixedStep(double /*dt*/) {}
    virtual void AfterUpdate() {}  // after step 4's routines
    virtual void Draw() {}         // step 7
    virtual void FrameEnd() {}     // after destroys
    virtual void BeforeSceneUnload() {}
    virtual void AfterSceneLoad() {}
    // Lower runs first among systems.
    virtual int Order() const { return 0; }
};

// The routine scheduler (one per engine).
class Scheduler {
  public:
    Scheduler();
    ~Scheduler();
    RoutineHandle Start(Routine routine, Behaviour* owner, std::string name);
    RoutineHandle StartHandle(Routine::Handle h, Behaviour* owner, std::string name);
    void Stop(RoutineHandle h);
    void StopNamed(Behaviour* owner, std::string_view name);
    void StopAllOf(Behaviour* owner);
    bool Running(RoutineHandle h) const;
    // Stopped while it runs: it ends at its next suspension.
    bool Stopping(RoutineHandle h) const;
    Behaviour* OwnerOf(RoutineHandle h) const;
    size_t Count() const;

    void ResumeFixed();
    void ResumeFrame();  // next-frame, timed and condition waits
    void ResumeEndOfFrame();
    void Clear();

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    static Engine& Current();
    static Engine* CurrentOrNull();

    // One frame of realDelta seconds of real time (to the nearest tick), or of an exact count.
    void Frame(double realDelta);
    void Frame(Ticks realDelta);
    // Game time gathered towards the next fixed step.
    Ticks fixedAccumulator() const { return accumulator_; }

    SceneManager& scenes() { return *scenes_; }
    Scheduler& routines() { return scheduler_; }

    // Systems are owned by the engine. Factories registered at start-up add one to every engine.
    void AddSystem(std::unique_ptr<EngineSystem> system);
    template <class T>
    T* GetSystem() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<EngineSystem>>& systemsForScene() const { return systems_; }
    static void RegisterSystemFactory(std::function<std::unique_ptr<EngineSystem>()> factory);

    // Live objects in creation order (includes inactive ones, not destroyed ones).
    const std::vector<GameObject*>& LiveObjects() const { return objects_; }
    // Changes whenever an object or a component joins the world (and never otherwise): what
    // was found among the live objects is still all there is while it stays the same.
    uint64_t joins() const { return nextOrder_; }
    // Unique to this engine within the process (an engine made where another one was freed has
    // its address but never its serial): what a cache of the world was taken from.
    uint64_t serial() const { return serial_; }
    std::vector<GameObject*> RootObjects() const;

    // Object lifecycle (used by GameObject, Instantiate and the scene loader).
    void Adopt(GameObject* root);  // make a detached hierarchy live: Awake/OnEnable
    void AdoptAll(const std::vector<GameObject*>& roots);  // several at once (a scene)
    void Register(GameObject* go);                         // a created object joins the world
    void OnComponentAdded(Component* c);
    void QueueDestroy(GameObject* go);
    void QueueDestroy(Component* c);
    void QueueDestroyDelayed(GameObject* go, float delay);
    void ActivateHierarchy(GameObject* go);    // after activeInHierarchy became true
    void DeactivateHierarchy(GameObject* go);  // after it became false
    void EnableBehaviour(Behaviour* b);
    void DisableBehaviour(Behaviour* b);
    void DestroyEverythingExceptPersistent();
    void DestroyAll();
    // Carries out the destroys asked for so far (a scene switch does, so that an object that
    // destroys itself in Awake never sees a frame).
    void FlushDestroys();
    // Runs a hook, catching what escapes it and logging it with the object's path.
    void Guard(Component* c, const char* hook, const std::function<void()>& fn);

    // The front end's drawing hook (step 7) and OnGUI pass.
    std::function<void()> drawHook;
    void CallOnGUI();

    // Set when the running scene could not be loaded; the runner stops with it.
    std::string fatalError;
    bool quitRequested = false;
    // The application is ending: OnApplicationQuit on every enabled behaviour of an active object,
    // in scene order. The runners call it once, as the run ends.
    void ApplicationQuit();

  private:
    void RunStarts();
    void Dispatch(uint32_t hook);
    // The behaviours that have one per-frame hook, in scene order, and those of them that tick
    // (running and started). A pass walks only the ticking ones: a town's frozen crowd is
    // hundreds of switched-off components that would be looked at for nothing, frame after
    // frame. Any change of who ticks marks the second list stale; it is taken again from the
    // first at the next pass. A change during a pass makes the rest of the pass walk the first
    // list, as it stands, so that a behaviour switched on or off by one called earlier is seen
    // exactly as before.
    struct HookList {
        std::vector<Behaviour*> all;
        std::vector<Behaviour*> ticking;
        bool stale = true;
        int walking = 0;
    };
    template <uint32_t Hook>
    void DispatchList(HookList& list);
    void TickingChanged(const Behaviour* b);
    void MergePending();
    void ProcessDestroys();
    void Compact();
    void AwakeAndEnable(GameObject* go);
    void DisableRecursive(GameObject* go, bool destroying);
    void CollectActive(GameObject* go);  // ActivateHierarchy's objects onto activating_
    void FinalDestroy(GameObject* go);

    std::vector<GameObject*> objects_;
    std::vector<GameObject*> activating_;  // ActivateHierarchy's objects to wake, kept
    // Scene order; each holds the behaviours that have that hook.
    HookList fixedList_, updateList_, lateList_, guiList_;
    int dispatching_ = 0;
    std::vector<Behaviour*> pendingBehaviours_;  // join at the next frame
    std::vector<Behaviour*> startQueue_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> destroyComponentQueue_;
    struct Delayed {
        Ticks at;
        ObjectId object;
    };
    std::vector<Delayed> delayed_;
    std::vector<GameObject*> graveObjects_;  // freed once the dispatch lists are compacted
    std::vector<Component*> graveComponents_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::unique_ptr<SceneManager> scenes_;
    Scheduler scheduler_;
    Ticks accumulator_;
    bool needsCompact_ = false;
    uint64_t nextOrder_ = 1;
    uint64_t serial_;
    Engine* previous_ = nullptr;
    friend class GameObject;
};

}  // namespace convoy
