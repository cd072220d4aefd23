#include "traffic/score_feed.h"

#include <cstdio>
#include <cstring>

#include "navigation/player_stats.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "platform/ui/text.h"

namespace convoy {

CONVOY_COMPONENT(ScoreFeed) {
    t.field("label", &ScoreFeed::label, "the HUD text that shows why the score changed");
    t.field("holdTime", &ScoreFeed::holdTime,
            "seconds a line stays after its last change (and sums changes for one reason)");
}

namespace {
ScoreFeed* g_feed = nullptr;  // the enabled feed of the running scene
}

void ScoreFeed::Score(PlayerStats& stats, int delta, const char* reason) {
    stats.SCORE += delta;
    if (g_feed) g_feed->Show(delta, reason);
}

void ScoreFeed::OnEnable() {
    g_feed = this;
}
void ScoreFeed::OnDisable() {
    if (g_feed == this) g_feed = nullptr;
}

void ScoreFeed::Show(int delta, const char* reason) {
    if (left_ > 0 && reason_ && std::strcmp(reason_, reason) == 0)
        sum_ += delta;
    else
        sum_ = delta;
    reason_ = reason;
    left_ = holdTime;
    if (Text* t = label.get()) t->SetText(line());
    shown_ = true;
}

std::string ScoreFeed::line() const {
    if (!shown_ || !reason_) return "";
    char buf[96];
    std::snprintf(buf, sizeof buf, "%+d %s", sum_, reason_);
    return buf;
}

void ScoreFeed::Update() {
    if (!shown_) return;
    left_ -= Time::deltaTime();
    if (left_ > 0) return;
    shown_ = false;
    reason_ = nullptr;
    if (Text* t = label.get()) t->SetText("");
}

GameObject* BigRigOf(const Collision& c) {
    if (c.gameObject && c.gameObject->name == "Big Rig") return c.gameObject;
    if (c.rigidbody && c.rigidbody->gameObject().name == "Big Rig")
        return &c.rigidbody->gameObject();
    return nullptr;
}

}  // namespace convoy
