#include "platform/core/engine.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_file.h"
#include "platform/core/scene_manager.h"
#include "platform/core/transcript.h"

namespace convoy {

namespace {
Engine* g_current = nullptr;
std::vector<std::function<std::unique_ptr<EngineSystem>()>>& Factories() {
    static std::vector<std::function<std::unique_ptr<EngineSystem>()>> f;
    return f;
}
// Game time advances by at most this much a frame, however long the frame took.
constexpr Ticks kMaxFrameAdvance = Ticks::Count(Ticks::kPerSecond / 1000 * 333);  // 0.333 s
}  // namespace

Engine::Engine() : scenes_(std::make_unique<SceneManager>()) {
    static uint64_t engines = 0;
    serial_ = ++engines;
    previous_ = g_current;
    g_current = this;
    Time::state() = Time::State{};
    for (auto& f : Factories()) AddSystem(f());
}

// Objects go first, because their OnDisable and OnDestroy hooks may still use the scheduler, the
// systems and Engine::Current(). For the same reason g_current is restored last.
Engine::~Engine() {
    DestroyAll();
    Prefabs::Clear();
    scheduler_.Clear();
    systems_.clear();
    g_current = previous_;
}

Engine& Engine::Current() {
    if (!g_current) throw std::logic_error("no engine is running");
    return *g_current;
}
Engine* Engine::CurrentOrNull() {
    return g_current;
}

// Affects only engines constructed afterwards; a running engine gains systems through AddSystem.
void Engine::RegisterSystemFactory(std::function<std::unique_ptr<EngineSystem>()> factory) {
    Factories().push_back(std::move(factory));
}

void Engine::AddSystem(std::unique_ptr<EngineSystem> system) {
    if (!system) return;
    systems_.push_back(std::move(system));
    // The stable sort keeps systems of equal Order() in the order they were added.
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](auto& a, auto& b) { return a->Order() < b->Order(); });
}

// Returns a fresh vector, so callers can queue destroys while walking it.
std::vector<GameObject*> Engine::RootObjects() const {
    std::vector<GameObject*> roots;
    for (GameObject* go : objects_)
        if (!go->transform().parent()) roots.push_back(go);
    return roots;
}

void Engine::Guard(Component* c, const char* hook, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Debug::LogError(std::string(hook) + " on " + c->gameObject().Path() + " (" + c->TypeName() +
                        ") failed: " + e.what());
    } catch (...) {
        Debug::LogError(std::string(hook) + " on " + c->gameObject().Path() + " (" + c->TypeName() +
                        ") failed");
    }
}

// Does what Guard does without wrapping the call in a std::function. A throwing hook is logged and
// the frame goes on with the next behaviour. The do-while makes it a single statement after an
// unbraced if; b is evaluated more than once, so pass a plain variable.
#define CONVOY_GUARDED(b, hookName, call)                                                      \
    do {                                                                                       \
        try {                                                                                  \
            call;                                                                              \
        } catch (const std::exception& e) {                                                    \
            Debug::LogError(std::string(hookName) + " on " + (b)->gameObject().Path() + " (" + \
                            (b)->TypeName() + ") failed: " + e.what());                        \
        } catch (...) {                                                                        \
            Debug::LogError(std::string(hookName) + " on " + (b)->gameObject().Path() + " (" + \
                            (b)->TypeName() + ") failed");                                     \
        }                                                                                      \
    } while (0)

// ---- lifecycle -----------------------------------------------------------------------------

void Engine::Register(GameObject* go) {
    // Objects and components draw from one counter, so numbers are unique and rise with
    // registration: an object given 5 with two components has 6 and 7 on those. No hook runs here;
    // AdoptAll wakes the tree afterwards.
    go->order_ = nextOrder_++;
    go->live_ = true;
    objects_.push_back(go);
    for (auto& c : go->components_) {
        c->order_ = nextOrder_++;
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) pendingBehaviours_.push_back(b);
    }
}

void Engine::OnComponentAdded(Component* c) {
    c->order_ = nextOrder_++;
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b) return;
    pendingBehaviours_.push_back(b);
    // On an inactive object the behaviour only joins the pending list; Awake and OnEnable come
    // later, through ActivateHierarchy.
    if (c->gameObject().activeInHierarchy()) {
        if (!b->awoken_) {
            b->awoken_ = true;
            if (b->hooks_ & kHookAwake) CONVOY_GUARDED(b, "Awake", b->Awake());
        }
        // Tested after Awake, which may have disabled the behaviour.
        if (b->enabled_ && !b->removed_) EnableBehaviour(b);
    }
}

void Engine::Adopt(GameObject* root) {
    AdoptAll({root});
}

void Engine::AdoptAll(const std::vector<GameObject*>& roots) {
    // Register every tree first so that Awake sees every object of them.
    std::vector<GameObject*> order;
    std::function<void(GameObject*)> collect = [&](GameObject* go) {
        order.push_back(go);
        for (Transform* t : go->transform().children()) collect(&t->gameObject());
    };
    for (GameObject* root : roots) {
        collect(root);
        Transform* parent = root->transform().parent();
        // Active states of a whole tree are settled from its parent before any Awake runs; a tree
        // without a parent counts as being under an active one.
        root->RefreshActive(parent ? parent->gameObject().activeInHierarchy() : true, nullptr);
    }
    for (GameObject* go : order) Register(go);
    // Checked again for each object, because the Awake of an earlier one may have switched it off
    // or asked for its destruction.
    for (GameObject* go : order)
        if (go->activeInHierarchy() && !go->destroyPending_) AwakeAndEnable(go);
}

// Runs on every activation, not just the first: awoken_ limits Awake to one call, while running_
// keeps OnEnable from repeating for a behaviour that is already on.
void Engine::AwakeAndEnable(GameObject* go) {
    // Index loop: a hook may add components to this object.
    for (size_t i = 0; i < go->components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(go->components_[i].get());
        if (!b || b->removed_) continue;
        if (!go->activeInHierarchy()) return;  // a hook switched it off again
        if (!b->awoken_) {
            // Set before the call, so an Awake that switches its own object off and on again does
            // not get a second Awake.
            b->awoken_ = true;
            if (b->hooks_ & kHookAwake) CONVOY_GUARDED(b, "Awake", b->Awake());
        }
        if (b->enabled_ && !b->running_ && go->activeInHierarchy()) EnableBehaviour(b);
    }
}

void Engine::EnableBehaviour(Behaviour* b) {
    if (b->running_) return;
    b->running_ = true;
    b->ticking_ = b->started_;
    if (b->ticking_) TickingChanged(b);
    if (!b->started_ && !b->startQueued_) {
        b->startQueued_ = true;
        startQueue_.push_back(b);
    }
    if (b->hooks_ & kHookOnEnable) CONVOY_GUARDED(b, "OnEnable", b->OnEnable());
}

void Engine::DisableBehaviour(Behaviour* b) {
    if (!b->running_) return;
    b->running_ = false;
    if (b->ticking_) TickingChanged(b);
    b->ticking_ = false;
    if (b->hooks_ & kHookOnDisable) CONVOY_GUARDED(b, "OnDisable", b->OnDisable());
}

void Engine::ActivateHierarchy(GameObject* go) {
    if (!go->live_) return;
    // The objects to wake, parents first, collected onto the end of a buffer kept from call to
    // call (a pooled object switched on and off again costs no allocation). A hook that switches
    // on another hierarchy collects and wakes its own beyond ours, and gives the room back.
    const size_t from = activating_.size();
    CollectActive(go);
    const size_t to = activating_.size();
    for (size_t i = from; i < to; ++i) {
        GameObject* g = activating_[i];
        if (g->activeInHierarchy() && !g->destroyPending_) AwakeAndEnable(g);
    }
    activating_.resize(from);
}

void Engine::CollectActive(GameObject* go) {
    if (!go->activeInHierarchy()) return;
    activating_.push_back(go);
    for (Transform* t : go->transform().children()) CollectActive(&t->gameObject());
}

void Engine::DeactivateHierarchy(GameObject* go) {
    if (!go->live_) return;
    DisableRecursive(go, false);
}

void Engine::DisableRecursive(GameObject* go, bool destroying) {
    // Children first for nothing in particular; parents first as an editor would: parent, then
    // children, each component in order.
    if (go->activeInHierarchy() && !destroying) return;  // still active (another path)
    for (size_t i = 0; i < go->components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(go->components_[i].get());
        if (!b) continue;
        // Routines are stopped even for a behaviour that was already disabled, since
        // DisableBehaviour does not end them.
        if (b->running_) DisableBehaviour(b);
        scheduler_.StopAllOf(b);  // routines end with their object's deactivation
    }
    for (Transform* t : go->transform().children()) {
        GameObject& child = t->gameObject();
        if (destroying || !child.activeInHierarchy()) DisableRecursive(&child, destroying);
    }
}

void Engine::QueueDestroy(GameObject* go) {
    if (!go || go->destroyPending_) return;
    if (go->isAsset_) {
        Debug::LogError("Destroy: " + go->Path() +
                        " is a prefab template, not a scene object; destroy its copies");
        return;
    }
    if (!go->live_) {  // a detached object (never run): free it and its children now
        go->destroyPending_ = true;
        GameObject::DeleteDetached(go);
        return;
    }
    go->destroyPending_ = true;
    destroyQueue_.push_back(go);
}

// A transform is never removed on its own; the request is ignored. Components have no pending
// flag, so a search of the queue keeps duplicates out.
void Engine::QueueDestroy(Component* c) {
    if (!c || dynamic_cast<Transform*>(c)) return;
    if (std::find(destroyComponentQueue_.begin(), destroyComponentQueue_.end(), c) ==
        destroyComponentQueue_.end())
        destroyComponentQueue_.push_back(c);
}

void Engine::QueueDestroyDelayed(GameObject* go, float delay) {
    if (!go) return;
    delayed_.push_back({Time::state().time + Ticks::Seconds(delay), go->id()});
}

void Engine::FinalDestroy(GameObject* go) {
    // Children go with their parent.
    std::vector<GameObject*> all;
    std::function<void(GameObject*)> collect = [&](GameObject* g) {
        all.push_back(g);
        for (Transform* t : g->transform().children()) collect(&t->gameObject());
    };
    collect(go);
    // The whole tree is disabled before the first OnDestroy, so no OnDestroy meets a part of its
    // own tree that still runs.
    for (GameObject* g : all) {
        g->destroyPending_ = true;
        for (size_t i = 0; i < g->components_.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(g->components_[i].get());
            if (!b) continue;
            if (b->running_) DisableBehaviour(b);
            scheduler_.StopAllOf(b);
        }
    }
    for (GameObject* g : all) {
        for (size_t i = 0; i < g->components_.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(g->components_[i].get());
            if (!b) continue;
            // A behaviour that never woke gets no OnDestroy, as it had no Awake to undo.
            if (b->awoken_ && (b->hooks_ & kHookOnDestroy))
                CONVOY_GUARDED(b, "OnDestroy", b->OnDestroy());
            // Stops routines a second time, because OnDestroy itself may have started one.
            scheduler_.StopAllOf(b);
            b->removed_ = true;
        }
    }
    if (go->transform().parent()) {
        // Only the top of the tree is unlinked from a surviving parent. Links inside the tree last
        // until Compact.
        auto& siblings = go->transform().parent()->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &go->transform()),
                       siblings.end());
        go->transform_->parent_ = nullptr;
    }
    for (GameObject* g : all) {
        // Clearing live_ makes a queued descendant of this object be skipped in ProcessDestroys.
        // The memory is kept, since the per-hook lists may still point at its behaviours.
        g->live_ = false;
        graveObjects_.push_back(g);
    }
    needsCompact_ = true;
}

void Engine::ProcessDestroys() {
    // Timed destroys that are due.
    if (!delayed_.empty()) {
        const Ticks now = Time::state().time;
        std::vector<Delayed> keep;
        for (auto& d : delayed_) {
            if (d.at <= now) {
                if (auto* go = static_cast<GameObject*>(Object::Resolve(d.object)))
                    QueueDestroy(go);
            } else {
                keep.push_back(d);
            }
        }
        delayed_.swap(keep);
    }
    // OnDestroy may destroy more: loop until nothing is left.
    while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
        std::vector<Component*> comps;
        comps.swap(destroyComponentQueue_);
        for (Component* c : comps) {
            GameObject& go = c->gameObject();
            if (go.destroyPending_) continue;
            auto it = std::find_if(go.components_.begin(), go.components_.end(),
                                   [&](auto& p) { return p.get() == c; });
            if (it == go.components_.end()) continue;
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                if (b->running_) DisableBehaviour(b);
                if (b->awoken_ && (b->hooks_ & kHookOnDestroy))
                    CONVOY_GUARDED(b, "OnDestroy", b->OnDestroy());
                scheduler_.StopAllOf(b);
                b->removed_ = true;
            }
            graveComponents_.push_back(it->release());
            go.components_.erase(it);
            needsCompact_ = true;
        }
        std::vector<GameObject*> objs;
        objs.swap(destroyQueue_);
        for (GameObject* go : objs) {
            if (!go->live_) continue;  // went with its parent
            FinalDestroy(go);
        }
    }
    // Inside a hook (a load started from a component) the dispatch lists are being walked:
    // what was destroyed stays flagged and is freed at the next chance.
    if (needsCompact_ && dispatching_ == 0) Compact();
}

void Engine::Compact() {
    auto dead = [](Behaviour* b) { return b->removed_; };
    for (auto* list : {&fixedList_, &updateList_, &lateList_, &guiList_}) {
        list->all.erase(std::remove_if(list->all.begin(), list->all.end(), dead), list->all.end());
        list->stale = true;
    }
    pendingBehaviours_.erase(
        std::remove_if(pendingBehaviours_.begin(), pendingBehaviours_.end(), dead),
        pendingBehaviours_.end());
    startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(), dead),
                      startQueue_.end());
    objects_.erase(
        std::remove_if(objects_.begin(), objects_.end(), [](GameObject* g) { return !g->live_; }),
        objects_.end());
    // Free: objects in reverse so that children go before parents.
    for (Component* c : graveComponents_) delete c;
    graveComponents_.clear();
    for (auto it = graveObjects_.rbegin(); it != graveObjects_.rend(); ++it) {
        (*it)->transform_->children_.clear();
        (*it)->transform_->parent_ = nullptr;
        delete *it;
    }
    graveObjects_.clear();
    needsCompact_ = false;
}

void Engine::DestroyEverythingExceptPersistent() {
    // Systems hear of the unload while the scene's objects still exist.
    for (auto& s : systems_) s->BeforeSceneUnload();
    // Only the flag on a root counts: a persistent child under an ordinary root is destroyed with
    // it.
    for (GameObject* go : RootObjects())
        if (!go->dontDestroyOnLoad_) QueueDestroy(go);
    delayed_.clear();
    ProcessDestroys();
}

void Engine::DestroyAll() {
    // OnDestroy hooks may make new objects: go round until nothing is left (with a bound, for a
    // hook that makes one each time).
    for (int round = 0; round < 8 && !objects_.empty(); ++round) {
        for (GameObject* go : RootObjects()) QueueDestroy(go);
        delayed_.clear();
        ProcessDestroys();
    }
}

void Engine::FlushDestroys() {
    ProcessDestroys();
}

// ---- the frame -----------------------------------------------------------------------------

void Engine::MergePending() {
    if (pendingBehaviours_.empty()) return;
    std::vector<Behaviour*> add;
    add.swap(pendingBehaviours_);
    auto byOrder = [](Behaviour* a, Behaviour* b) {
        uint64_t ga = a->gameObject().order(), gb = b->gameObject().order();
        return ga != gb ? ga < gb : a->order_ < b->order_;
    };
    std::sort(add.begin(), add.end(), byOrder);
    // One list per per-frame hook, holding only the behaviours that have it.
    auto merge = [&](HookList& hooked, uint32_t hook) {
        std::vector<Behaviour*>& list = hooked.all;
        size_t mid = list.size();
        for (Behaviour* b : add)
            if (b->hooks_ & hook) list.push_back(b);
        if (mid == list.size()) return;
        hooked.stale = true;
        if (mid > 0 && byOrder(list[mid], list[mid - 1]))
            std::inplace_merge(list.begin(), list.begin() + std::ptrdiff_t(mid), list.end(),
                               byOrder);
    };
    merge(fixedList_, kHookFixedUpdate);
    merge(updateList_, kHookUpdate);
    merge(lateList_, kHookLateUpdate);
    merge(guiList_, kHookOnGUI);
}

void Engine::RunStarts() {
    if (startQueue_.empty()) return;
    std::vector<Behaviour*> queue;
    queue.swap(startQueue_);
    std::stable_sort(queue.begin(), queue.end(), [](Behaviour* a, Behaviour* b) {
        uint64_t ga = a->gameObject().order(), gb = b->gameObject().order();
        return ga != gb ? ga < gb : a->order_ < b->order_;
    });
    ++dispatching_;  // nothing in `queue` is freed while it is walked
    for (Behaviour* b : queue) {
        if (b->removed_ || b->started_) continue;
        b->startQueued_ = false;
        if (!b->running_) continue;  // disabled before its first frame: queued again when enabled
        b->started_ = true;
        b->ticking_ = true;
        TickingChanged(b);
        if (b->hooks_ & kHookStart) CONVOY_GUARDED(b, "Start", b->Start());
    }
    --dispatching_;
}

void Engine::TickingChanged(const Behaviour* b) {
    if (b->hooks_ & kHookFixedUpdate) fixedList_.stale = true;
    if (b->hooks_ & kHookUpdate) updateList_.stale = true;
    if (b->hooks_ & kHookLateUpdate) lateList_.stale = true;
    if (b->hooks_ & kHookOnGUI) guiList_.stale = true;
}

template <uint32_t Hook>
void Engine::DispatchList(HookList& list) {
    // Behaviours that joined during this pass wait for the next frame (they sit in pending), and
    // the lists are not compacted while they are walked, so they stay as they are.
    ++dispatching_;
    ++list.walking;
    auto call = [](Behaviour* b) {
        if constexpr (Hook == kHookFixedUpdate) CONVOY_GUARDED(b, "FixedUpdate", b->FixedUpdate());
        if constexpr (Hook == kHookUpdate) CONVOY_GUARDED(b, "Update", b->Update());
        if constexpr (Hook == kHookLateUpdate) CONVOY_GUARDED(b, "LateUpdate", b->LateUpdate());
        if constexpr (Hook == kHookOnGUI) CONVOY_GUARDED(b, "OnGUI", b->OnGUI());
    };
    // Every behaviour with the hook from `from` on, each called if it ticks when its turn comes.
    auto walkAll = [&](size_t from) {
        const size_t n = list.all.size();
        Behaviour* const* items = list.all.data();
        for (size_t i = from; i < n; ++i) {
            // The behaviours live all over the heap: ask for the ones a few steps ahead early.
            if (i + 16 < n) __builtin_prefetch(items[i + 16]);
            Behaviour* b = items[i];
            if (b->ticking_) call(b);
        }
    };
    if (list.walking > 1) {
        walkAll(0);  // a pass inside a pass of the same hook: the outer one holds `ticking`
    } else {
        if (list.stale) {
            list.ticking.clear();
            for (Behaviour* b : list.all)
                if (b->ticking_) list.ticking.push_back(b);
            list.stale = false;
        }
        const size_t n = list.ticking.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = list.ticking[i];
            if (!b->ticking_) continue;
            call(b);
            if (!list.stale) continue;
            // Who ticks changed during the call: the rest of the pass is walked in full, from the
            // behaviour after this one.
            auto byOrder = [](const Behaviour* x, const Behaviour* y) {
                uint64_t gx = x->gameObject().order(), gy = y->gameObject().order();
                return gx != gy ? gx < gy : x->order_ < y->order_;
            };
            auto at = std::lower_bound(list.all.begin(), list.all.end(), b, byOrder);
            if (at == list.all.end() || *at != b)
                at = std::find(list.all.begin(), list.all.end(), b);
            walkAll(size_t(at - list.all.begin()) + 1);
            break;
        }
    }
    --list.walking;
    --dispatching_;
}

void Engine::Dispatch(uint32_t hook) {
    switch (hook) {
        case kHookFixedUpdate:
            DispatchList<kHookFixedUpdate>(fixedList_);
            break;
        case kHookUpdate:
            DispatchList<kHookUpdate>(updateList_);
            break;
        case kHookLateUpdate:
            DispatchList<kHookLateUpdate>(lateList_);
            break;
        case kHookOnGUI:
            DispatchList<kHookOnGUI>(guiList_);
            break;
        default:
            break;
    }
}

void Engine::ApplicationQuit() {
    std::vector<GameObject*> objects = objects_;  // a hook may create or destroy objects
    for (GameObject* go : objects) {
        if (!go->isLive() || !go->activeInHierarchy()) continue;
        for (size_t i = 0; i < go->components().size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(go->components()[i].get());
            // Unlike the per-frame hooks there is no list and no hooks_ test: the virtual function
            // is called whether or not the class overrides it.
            if (b && b->enabled() && !b->removed_)
                Guard(b, "OnApplicationQuit", [b] { b->OnApplicationQuit(); });
        }
    }
}

// Frame does not dispatch OnGUI itself; the front end has to call this while it draws.
void Engine::CallOnGUI() {
    Dispatch(kHookOnGUI);
}

void Engine::Frame(double realDelta) {
    Frame(Ticks::Seconds(realDelta));
}

void Engine::Frame(Ticks realDelta) {
    Time::State& t = Time::state();
    if (realDelta < Ticks{}) realDelta = Ticks{};
    MergePending();

    t.frameCount++;
    t.unscaledDeltaTime = realDelta;
    t.unscaledTime += realDelta;
    t.realtime += realDelta;
    const Ticks scaled = std::min(realDelta, kMaxFrameAdvance).Scaled(t.timeScale);
    t.deltaTime = scaled;
    t.time += scaled;

    // 1. Start
    RunStarts();

    // 2. Fixed steps
    accumulator_ += scaled;
    const Ticks fixedDt = t.fixedDeltaTime;
    if (t.timeScale > 0 && fixedDt > Ticks{}) {
        const Ticks frameDelta = t.deltaTime;
        while (accumulator_ >= fixedDt) {
            accumulator_ -= fixedDt;
            t.fixedTime += fixedDt;
            t.deltaTime = fixedDt;
            Dispatch(kHookFixedUpdate);
            for (auto& s : systems_) s->FixedStep(fixedDt.seconds());
            scheduler_.ResumeFixed();
        }
        t.deltaTime = frameDelta;
    }

    // 3. Update   4. routines
    Dispatch(kHookUpdate);
    scheduler_.ResumeFrame();
    for (auto& s : systems_) s->AfterUpdate();

    // 5. asynchronous loads
    scenes_->StepAsync();

    // 6. LateUpdate
    Dispatch(kHookLateUpdate);

    // 7. drawing and OnGUI (the front end)
    for (auto& s : systems_) s->Draw();
    if (drawHook) drawHook();

    // 8. end of frame routines
    scheduler_.ResumeEndOfFrame();

    // 9. destroys; a requested scene load
    ProcessDestroys();
    scenes_->EndOfFrame();
    for (auto& s : systems_) s->FrameEnd();
}

}  // namespace convoy
