// The buttons the autopilot presses to go on, as a player would, while it drives: an
// objective's OK once it can be pressed, and the bus career's choose-your-next-stop panel (pick
// up once more after the first pick-up of a level, then drop off). A button is pressed with a
// finger (FingerAim) only when it is active, interactable, its panel fully open and the button
// on top at its middle; one press at a time, half a second of real time apart, so that a panel
// the press closes is gone before the next look. It looks ten times a second.
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/finger_press.h"
#include "platform/core/debug.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_tween.h"

namespace convoy {

namespace {

constexpr float kGap = 0.5f;   // real seconds between two presses
constexpr float kLook = 0.1f;  // real seconds between two looks while nothing is to be pressed

// What a button does, by the calls of its on-click list.
enum class Kind { None, Objective, NextStop };

Kind KindOf(const Button& b, int* arg) {
    for (const CallbackEntry& e : b.onClick.entries) {
        if (e.op == "OnOK") return Kind::Objective;
        if (e.op == "FindStop") {
            *arg = e.arg.IsNumber() ? int(e.arg.AsNumber()) : -1;
            return Kind::NextStop;
        }
    }
    return Kind::None;
}

// A panel still animating (or closing) up the button's parents is not ready to be pressed.
bool Settled(const GameObject& go) {
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (auto* tween = t->gameObject().GetComponent<UITween>())
            if (tween->isAnimating() || !tween->isOpen()) return false;
    return true;
}

class AutopilotButtons : public EngineSystem {
  public:
    void AfterUpdate() override {
        if (!Autopilot::Get().enabled()) return;
        const float now = Time::realtimeSinceStartup();
        if (now < next_) return;
        // A look goes over every button of the scene: not on every frame.
        next_ = now + kLook;
        GameObject* best = nullptr;
        int bestScore = 0;
        for (const Ref<Button>& ref : buttons_.Get()) {
            Button* b = ref.get();
            if (!b || !b->gameObject().activeInHierarchy()) continue;
            if (!b->IsClickable() || !Settled(b->gameObject())) continue;
            int arg = -1;
            int score = 0;
            switch (KindOf(*b, &arg)) {
                case Kind::Objective:
                    score = 1;
                    break;
                case Kind::NextStop:
                    // Once more to a pick-up, then to the drop-off.
                    score = arg == (choices_ == 0 ? 1 : 0) ? 2 : 0;
                    break;
                case Kind::None:
                    break;
            }
            if (score > bestScore) {
                bestScore = score;
                best = &b->gameObject();
            }
        }
        if (!best) return;
        FingerAim aim = AimAtButton(best);
        if (!aim.refusal.empty() || aim.onTop) return;
        next_ = now + kGap;
        int arg = -1;
        if (KindOf(*best->GetComponent<Button>(), &arg) == Kind::NextStop) ++choices_;
        Debug::Log("autopilot: presses \"" + best->Path() + "\"");
        PressAt(aim);
    }
    void AfterSceneLoad() override {
        choices_ = 0;
        next_ = 0;
    }

  private:
    SceneComponents<Button> buttons_;  // walked again only when something joins the world
    int choices_ = 0;                  // next-stop choices made in this scene
    float next_ = 0;
};

[[maybe_unused]] const bool g_registered = [] {
    Engine::RegisterSystemFactory([] { return std::make_unique<AutopilotButtons>(); });
    return true;
}();

}  // namespace

}  // namespace convoy
