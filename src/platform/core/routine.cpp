#include <algorithm>
#include <queue>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"

namespace convoy {

// Routines live in a slot table; the wait queues hold handles and skip stale ones. Timed waits
// sit in heaps, so a frame in which nothing wakes costs a peek.
struct Scheduler::Impl {
    struct Rec {
        Routine::Handle h;
        uint32_t generation = 1;
        bool live = false;
        bool running = false;
        bool stopRequested = false;
        ObjectId owner;
        Behaviour* ownerPtr = nullptr;
        std::string name;
        RoutineHandle waiter;  // a routine waiting for this one to end
        WaitRequest wait;
    };
    struct Timed {
        Ticks at;
        uint64_t seq;
        RoutineHandle h;
        bool operator>(const Timed& o) const { return at != o.at ? at > o.at : seq > o.seq; }
    };
    using Heap = std::priority_queue<Timed, std::vector<Timed>, std::greater<Timed>>;

    std::vector<Rec> recs{1};
    std::vector<uint32_t> freeSlots;
    size_t liveCount = 0;
    uint64_t seq = 0;
    Heap gameTimed, realTimed;
    // Waiting for the next frame: the frame it was filed in, so that a routine that waits from
    // inside a frame's updates resumes in the next frame, not later in the same one.
    struct Stamped {
        RoutineHandle h;
        int64_t frame;
    };
    std::vector<Stamped> nextFrame;
    std::vector<RoutineHandle> fixed, endOfFrame, polled;

    Rec* Get(RoutineHandle h) {
        if (h.index == 0 || h.index >= recs.size()) return nullptr;
        Rec& r = recs[h.index];
        return (r.live && r.generation == h.generation) ? &r : nullptr;
    }

    void LogFailure(const Rec& r, const std::string& what) {
        std::string who = r.ownerPtr && Object::Resolve(r.owner) ? r.ownerPtr->gameObject().Path()
                                                                 : std::string("(no owner)");
        std::string name =
            r.name.empty() || r.name[0] == '\x01' ? std::string("(unnamed)") : r.name;
        Debug::LogError("Routine " + name + " on " + who + " " + what);
    }

    RoutineHandle Alloc(Routine::Handle h, Behaviour* owner, std::string name) {
        uint32_t i;
        if (!freeSlots.empty()) {
            i = freeSlots.back();
            freeSlots.pop_back();
        } else {
            i = uint32_t(recs.size());
            recs.emplace_back();
        }
        Rec& r = recs[i];
        r.h = h;
        r.live = true;
        r.running = false;
        r.stopRequested = false;
        r.owner = owner ? owner->id() : ObjectId{};
        r.ownerPtr = owner;
        r.name = std::move(name);
        r.waiter = {};
        r.wait = {};
        ++liveCount;
        RoutineHandle handle{i, r.generation};
        h.promise().self = handle;
        return handle;
    }

    // `completed`: it ran to its end (a routine waiting on it goes on); otherwise it was stopped.
    void Free(RoutineHandle handle, bool completed = false) {
        Rec* r = Get(handle);
        if (!r) return;
        Routine::Handle h = r->h;
        RoutineHandle waiter = r->waiter;
        r->live = false;
        r->h = {};
        r->wait = {};
        r->name.clear();
        if (++r->generation == 0) r->generation = 1;
        freeSlots.push_back(handle.index);
        --liveCount;
        if (h) h.destroy();
        // A routine waiting on this one goes on: right away when it ran to its end; when it was
        // stopped or failed, at the next frame's routine pass (never from inside a stop, which
        // may be ending the waiter's own object).
        if (Rec* w = Get(waiter)) {
            if (completed) {
                Resume(waiter);
            } else if (w->wait.kind == WaitKind::Routine) {
                w->wait = {};
                w->wait.kind = WaitKind::NextFrame;
                nextFrame.push_back({waiter, Time::state().frameCount});
            }
        }
    }

    void Resume(RoutineHandle handle) {
        Rec* r = Get(handle);
        if (!r || r->running) return;
        if (r->ownerPtr && !Object::Resolve(r->owner)) {  // owner gone without telling us
            Free(handle);
            return;
        }
        for (;;) {
            r->running = true;
            r->h.promise().wait = {};
            r->h.resume();
            r = &recs[handle.index];  // the table may have grown while it ran
            r->running = false;
            auto& promise = r->h.promise();
            if (promise.error) {
                try {
                    std::rethrow_exception(promise.error);
                } catch (const std::exception& e) {
                    LogFailure(*r, std::string("failed: ") + e.what());
                } catch (...) {
                    LogFailure(*r, "failed");
                }
                Free(handle);
                return;
            }
            if (r->stopRequested || r->h.done()) {
                Free(handle, !r->stopRequested);
                return;
            }
            r->wait = std::move(promise.wait);
            // Waiting on a routine that has already ended: go straight on.
            if (r->wait.kind == WaitKind::Routine && !Get(r->wait.routine)) continue;
            File(handle, *r);
            return;
        }
    }

    void File(RoutineHandle handle, Rec& r) {
        const Time::State& t = Time::state();
        // A wait of no time at all is a wait for the next frame.
        if ((r.wait.kind == WaitKind::Seconds || r.wait.kind == WaitKind::Realtime) &&
            !(r.wait.span > Ticks{}))
            r.wait.kind = WaitKind::NextFrame;
        switch (r.wait.kind) {
            case WaitKind::Seconds:
                gameTimed.push({t.time + r.wait.span, seq++, handle});
                break;
            case WaitKind::Realtime:
                realTimed.push({t.realtime + r.wait.span, seq++, handle});
                break;
            case WaitKind::FixedStep:
                fixed.push_back(handle);
                break;
            case WaitKind::EndOfFrame:
                endOfFrame.push_back(handle);
                break;
            case WaitKind::Until:
            case WaitKind::Async:
                polled.push_back(handle);
                break;
            case WaitKind::Routine:
                if (Rec* target = Get(r.wait.routine)) target->waiter = handle;
                break;
            case WaitKind::None:
            case WaitKind::NextFrame:
                nextFrame.push_back({handle, t.frameCount});
                break;
        }
    }

    void RunList(std::vector<RoutineHandle>& list, WaitKind kind) {
        if (list.empty()) return;
        std::vector<RoutineHandle> now;
        now.swap(list);
        for (RoutineHandle h : now) {
            Rec* r = Get(h);
            if (r && r->wait.kind == kind) Resume(h);
        }
    }

    void RunNextFrame(int64_t frame) {
        if (nextFrame.empty()) return;
        std::vector<Stamped> now;
        now.swap(nextFrame);
        std::vector<Stamped> keep;
        for (const Stamped& s : now) {
            Rec* r = Get(s.h);
            if (!r || (r->wait.kind != WaitKind::NextFrame && r->wait.kind != WaitKind::None))
                continue;
            if (s.frame < frame)
                Resume(s.h);
            else
                keep.push_back(s);
        }
        nextFrame.insert(nextFrame.begin(), keep.begin(), keep.end());
    }

    void RunHeap(Heap& heap, Ticks now, WaitKind kind) {
        // Routines filed while we run wait at least until the next pass.
        uint64_t limit = seq;
        while (!heap.empty() && heap.top().at <= now && heap.top().seq < limit) {
            Timed top = heap.top();
            heap.pop();
            Rec* r = Get(top.h);
            if (r && r->wait.kind == kind) Resume(top.h);
        }
    }

    void RunPolled() {
        if (polled.empty()) return;
        std::vector<RoutineHandle> now;
        now.swap(polled);
        std::vector<RoutineHandle> keep;
        for (RoutineHandle h : now) {
            Rec* r = Get(h);
            if (!r) continue;
            bool ready = false;
            if (r->wait.kind == WaitKind::Until) {
                try {
                    ready = !r->wait.predicate || r->wait.predicate();
                } catch (const std::exception& e) {
                    LogFailure(*r, std::string("its condition failed: ") + e.what());
                    Free(h);
                    continue;
                } catch (...) {
                    LogFailure(*r, "its condition failed");
                    Free(h);
                    continue;
                }
            } else if (r->wait.kind == WaitKind::Async) {
                ready = !r->wait.async || r->wait.async->isDone();
            } else {
                continue;
            }
            if (ready)
                Resume(h);
            else
                keep.push_back(h);
        }
        polled.insert(polled.begin(), keep.begin(), keep.end());
    }
};

Scheduler::Scheduler() : impl_(std::make_unique<Impl>()) {}
Scheduler::~Scheduler() {
    Clear();
}

RoutineHandle Scheduler::Start(Routine routine, Behaviour* owner, std::string name) {
    return StartHandle(routine.Release(), owner, std::move(name));
}

RoutineHandle Scheduler::StartHandle(Routine::Handle h, Behaviour* owner, std::string name) {
    if (!h) return {};
    RoutineHandle handle = impl_->Alloc(h, owner, std::move(name));
    if (owner) {
        // Forget handles of routines that have ended, so the list stays short.
        if (!owner->routines_) owner->routines_ = std::make_unique<std::vector<RoutineHandle>>();
        auto& list = *owner->routines_;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](RoutineHandle x) { return !impl_->Get(x); }),
                   list.end());
        list.push_back(handle);
    }
    impl_->Resume(handle);
    return handle;
}

void Scheduler::Stop(RoutineHandle h) {
    Impl::Rec* r = impl_->Get(h);
    if (!r) return;
    if (r->running)
        r->stopRequested = true;  // it stops itself: end it when it next suspends
    else
        impl_->Free(h);
}

void Scheduler::StopNamed(Behaviour* owner, std::string_view name) {
    if (!owner->routines_) return;
    std::vector<RoutineHandle> hs = *owner->routines_;  // stopping may start others
    for (RoutineHandle h : hs) {
        Impl::Rec* r = impl_->Get(h);
        if (r && r->ownerPtr == owner && r->name == name) Stop(h);
    }
}

void Scheduler::StopAllOf(Behaviour* owner) {
    std::vector<RoutineHandle> hs;
    if (owner->routines_) hs.swap(*owner->routines_);
    for (RoutineHandle h : hs) {
        Impl::Rec* r = impl_->Get(h);
        if (r && r->ownerPtr == owner) Stop(h);
    }
}

bool Scheduler::Running(RoutineHandle h) const {
    return impl_->Get(h) != nullptr;
}
bool Scheduler::Stopping(RoutineHandle h) const {
    Impl::Rec* r = impl_->Get(h);
    return r && r->stopRequested;
}
Behaviour* Scheduler::OwnerOf(RoutineHandle h) const {
    Impl::Rec* r = impl_->Get(h);
    return r && Object::Resolve(r->owner) ? r->ownerPtr : nullptr;
}
size_t Scheduler::Count() const {
    return impl_->liveCount;
}

void Scheduler::ResumeFixed() {
    impl_->RunList(impl_->fixed, WaitKind::FixedStep);
}

void Scheduler::ResumeFrame() {
    const Time::State& t = Time::state();
    impl_->RunNextFrame(t.frameCount);
    impl_->RunHeap(impl_->gameTimed, t.time, WaitKind::Seconds);
    impl_->RunHeap(impl_->realTimed, t.realtime, WaitKind::Realtime);
    impl_->RunPolled();
}

void Scheduler::ResumeEndOfFrame() {
    impl_->RunList(impl_->endOfFrame, WaitKind::EndOfFrame);
}

void Scheduler::Clear() {
    for (uint32_t i = 1; i < impl_->recs.size(); ++i) {
        auto& r = impl_->recs[i];
        if (r.live) {
            r.waiter = {};
            impl_->Free({i, r.generation});
        }
    }
    impl_->gameTimed = {};
    impl_->realTimed = {};
    impl_->nextFrame.clear();
    impl_->fixed.clear();
    impl_->endOfFrame.clear();
    impl_->polled.clear();
}

bool RoutineHandle::running() const {
    Engine* e = Engine::CurrentOrNull();
    return e && e->routines().Running(*this);
}

bool Routine::Awaiter::await_suspend(Handle h) {
    Engine& e = Engine::Current();
    RoutineHandle parent = h.promise().self;
    // The sub-routine belongs to the parent's owner.
    Behaviour* owner = e.routines().OwnerOf(parent);
    if (e.routines().Stopping(parent)) {
        // The parent was stopped while it ran (its object went away): the sub-routine never
        // starts, and the parent ends at this suspension.
        sub.destroy();
        sub = {};
        return true;
    }
    started = e.routines().StartHandle(sub, owner, {});
    sub = {};
    // Finished at once: go straight on, unless the sub-routine stopped the parent meanwhile.
    if (!e.routines().Running(started) && !e.routines().Stopping(parent)) return false;
    h.promise().wait = {WaitKind::Routine, {}, {}, started, {}};
    return true;
}

WaitAwaiter operator co_await(std::shared_ptr<AsyncOperation> op) {
    return {{WaitKind::Async, {}, {}, {}, std::move(op)}};
}

}  // namespace convoy
