#include "story/auto_type.h"

#include "platform/audio/audio_source.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace convoy {

namespace {
// The length of the UTF-8 character that starts with this byte (1 for a stray byte).
size_t CharLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}
}  // namespace

void AutoType::OnEnable() {
    txt = GetComponent<Text>();
    if (Text* label = txt.get()) label->SetText("");
    StartCoroutine("PlayText", Data(story));
}

void AutoType::SetBlocked(bool blocked) {
    Transform* parent = transform().parent();
    Transform* sibling =
        parent ? parent->Find(isMenuDescription ? "LevelStartButton" : "OK") : nullptr;
    if (isMenuDescription) {
        if (Button* start = sibling ? sibling->gameObject().GetComponent<Button>() : nullptr) {
            start->SetInteractable(!blocked);
            return;
        }
    } else if (Image* ok = sibling ? sibling->gameObject().GetComponent<Image>() : nullptr) {
        ok->SetEnabled(!blocked);
        return;
    }
    if (!warnedNoControl_) {
        warnedNoControl_ = true;
        Debug::LogWarning("AutoType on \"" + gameObject().Path() + "\": no " +
                          (isMenuDescription ? "\"LevelStartButton\" button" : "\"OK\" image") +
                          " beside the label; it types without blocking one");
    }
}

Routine AutoType::PlayText(std::string line) {
    if (!txt) txt = GetComponent<Text>();
    if (!txt) {
        if (!warnedNoLabel_) {
            warnedNoLabel_ = true;
            Debug::LogWarning("AutoType on \"" + gameObject().Path() + "\": no Text to type into");
        }
        co_return;
    }
    txt->SetText("");
    SetBlocked(true);
    const Ticks start = Time::state().realtime;
    size_t at = 0;
    int keys = 0;
    for (int letter = 1; at < line.size(); ++letter) {
        size_t n = std::min(CharLength(static_cast<unsigned char>(line[at])), line.size() - at);
        if (Text* label = txt.get()) label->SetText(label->text + line.substr(at, n));
        if (line[at] != ' ' && ++keys % 2 == 1 && !keySound.empty())
            AudioSource::PlayClip(keySound, keyVolume);
        at += n;
        const Ticks wait = start + Ticks::Seconds(letter * kLetterTime) - Time::state().realtime;
        if (wait > Ticks{}) co_await WaitRealtime(wait);
    }
    SetBlocked(false);
}

CONVOY_COMPONENT(AutoType) {
    t.field("txt", &AutoType::txt, "the label on the same object; taken when enabled");
    t.field("story", &AutoType::story, "the line typed whenever the component is enabled");
    t.field("isMenuDescription", &AutoType::isMenuDescription,
            "block the sibling \"LevelStartButton\" while typing (else hide the \"OK\" image)");
    t.field("keySound", &AutoType::keySound,
            "clip ticked at every other letter typed (\"\": silent)");
    t.field("keyVolume", &AutoType::keyVolume, "volume of the key ticks");
    t.op("PlayText", &AutoType::PlayText,
         "types a line onto the label, a letter at a time in real time");
}

}  // namespace convoy
