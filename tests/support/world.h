#pragma once
// Driving a running engine from a test and reaching into its scene: frames for a time or until a
// condition holds, and the object (or one of its components) at a path.
#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace convoy::support {

// The number of frames of `step` seconds it takes to cover `seconds`: the first whole number of
// them that reaches it (a rounding error of a nanosecond does not cost a frame).
inline int FramesIn(double seconds, double step) {
    const double frames = std::ceil((seconds - 1e-9) / step);
    return frames > 0 ? int(frames) : 0;
}

inline void RunFrames(Engine& engine, int frames, double step) {
    for (int i = 0; i < frames; ++i) engine.Frame(step);
}

// Runs frames of `step` seconds of real time until `seconds` have passed.
inline void RunFor(Engine& engine, double seconds, double step) {
    RunFrames(engine, FramesIn(seconds, step), step);
}

// Runs frames until `done()` holds, asked before each frame and once more at the end: true as
// soon as it does, false when `seconds` passed without it.
template <class F>
bool RunUntil(Engine& engine, F&& done, double seconds, double step) {
    for (int i = 0, n = FramesIn(seconds, step); i < n; ++i) {
        if (done()) return true;
        engine.Frame(step);
    }
    return bool(done());
}

// The live object of the current engine at a path from its root ("Canvas/HUD/Speed"), inactive
// ones included; nullptr when there is none. With two at the same path, the older one.
inline GameObject* Obj(const std::string& path) {
    for (GameObject* go : Engine::Current().LiveObjects())
        if (!go->destroyed() && go->Path() == path) return go;
    return nullptr;
}

// A component of the object at a path; nullptr when there is no such object or component.
template <class T>
T* Get(const std::string& path) {
    GameObject* go = Obj(path);
    return go ? go->GetComponent<T>() : nullptr;
}

// Whether the object at a path is there and active in the hierarchy.
inline bool Active(const std::string& path) {
    GameObject* go = Obj(path);
    return go && go->activeInHierarchy();
}

}  // namespace convoy::support
