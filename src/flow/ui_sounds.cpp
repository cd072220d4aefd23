#include "flow/ui_sounds.h"

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/ui/ui_clicks.h"

namespace convoy {

namespace {
bool Below(const GameObject& control, const GameObject& root) {
    for (const Transform* t = &control.transform(); t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}
}  // namespace

bool UISounds::Hears(const GameObject& control) const {
    if (!Below(control, gameObject())) return false;
    for (const ObjectRef& q : quietUnder)
        if (const GameObject* root = q.get(); root && Below(control, *root)) return false;
    return true;
}

void UISounds::OnEnable() {
    if (listener_) return;
    listener_ = UIClicks::AddListener([this](const Behaviour& control) {
        if (!click.empty() && Hears(control.gameObject())) AudioSource::PlayClip(click, volume);
    });
}

void UISounds::OnDisable() {
    if (listener_) UIClicks::RemoveListener(listener_);
    listener_ = 0;
}

CONVOY_COMPONENT(UISounds) {
    t.field("click", &UISounds::click, "clip of a button or toggle pressed below this object");
    t.field("volume", &UISounds::volume, "volume of the click");
    t.field("quietUnder", &UISounds::quietUnder,
            "objects whose buttons stay silent (they play sounds of their own)");
}

}  // namespace convoy
