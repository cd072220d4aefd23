#pragma once
// Clip animation: named clips with lengths, played one at a time, with a queue. Clips run on
// game time (they stand still while the game is paused). A looping clip plays until stopped or
// replaced. Every call is kept in `history` for tests.
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace convoy {

struct AnimationClipInfo {
    std::string name;
    float length = 1.0f;
    bool loop = false;
    template <class B>
    static void Describe(B& t) {
        t.field("name", &AnimationClipInfo::name, "the clip's name");
        t.field("length", &AnimationClipInfo::length, "seconds");
        t.field("loop", &AnimationClipInfo::loop, "plays until stopped");
    }
};

class Animation : public Behaviour {
  public:
    std::string clip;
    std::vector<AnimationClipInfo> clips;
    bool playAutomatically = true;

    // Plays the default clip, or a named one (replacing what plays and the queue). False when
    // there is no such clip (logged).
    bool Play();
    bool Play(const std::string& name);
    // Plays after what plays now (and what is queued before it) has ended.
    void PlayQueued(const std::string& name);
    void Stop();
    bool isPlaying() const;
    bool IsPlaying(const std::string& name) const;
    // The clip playing now, or "".
    std::string current() const;

    struct Call {
        std::string op, name;
        bool operator==(const Call&) const = default;
    };
    const std::vector<Call>& history() const { return history_; }

    void Start() override;
    // From a callback list: no argument plays the default clip.
    void OnPlayOp(std::string name) { name.empty() || name == "null" ? Play() : Play(name); }

  private:
    const AnimationClipInfo* Info(const std::string& name) const;
    // Moves on through the queue up to `now` (game time).
    void Advance() const;
    mutable std::string playing_;
    mutable double startedAt_ = 0;
    mutable std::vector<std::string> queue_;
    std::vector<Call> history_;
};

}  // namespace convoy
