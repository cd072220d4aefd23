#include "platform/shooter_kit/hud.h"

#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"
#include "platform/graphics/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace convoy {

CONVOY_COMPONENT(WaveText) {
    t.field("waveNumber", &WaveText::waveNumber, "the wave shown");
    t.field("remaining", &WaveText::remaining, "enemies of the wave still to kill");
    t.field("verticalOffset", &WaveText::verticalOffset,
            "height of the label's middle, as a fraction of the screen's height from the bottom");
}

CONVOY_COMPONENT(WarmupText) {
    t.field("countDown", &WarmupText::countDown, "seconds shown in \"Warmup Time : \" (rounded)");
    t.field("waveComplete", &WarmupText::waveComplete, "shows \"WAVE COMPLETE\"");
    t.field("waveBegins", &WarmupText::waveBegins,
            "shows \"INCOMING WAVE\" (when waveComplete is not set)");
    t.field("verticalOffset", &WarmupText::verticalOffset,
            "height of the label's middle, as a fraction of the screen's height from the bottom");
    t.field("baseOffset", &WarmupText::baseOffset,
            "the offset the label rests at (the wave manager puts it back there)");
}

CONVOY_COMPONENT(Crosshair) {
    t.field("minGap", &Crosshair::minGap, "least distance of the bars from the middle, pixels");
    t.field("spread", &Crosshair::spread,
            "the spread shown, degrees (set by the weapons: the bars frame the cone)");
    t.field("visible", &Crosshair::visible, "shown (the weapons hide it while zooming)");
}

CONVOY_COMPONENT(Hitmarker) {
    t.field("showTime", &Hitmarker::showTime, "seconds it stays after a hit");
    t.field("hitColor", &Hitmarker::hitColor, "colour after a hit");
    t.field("killColor", &Hitmarker::killColor, "colour after a kill");
    t.field("sound", &Hitmarker::sound, "tick played with it");
    t.op("Show", &Hitmarker::Show,
         "flashes the marker (true: in the kill colour) and plays its tick");
}

CONVOY_COMPONENT(AmmoText) {
    t.field("ammoLabel", &AmmoText::ammoLabel,
            "label of the rounds (default: its own Text, else the child \"Ammo\")");
    t.field("nameLabel", &AmmoText::nameLabel,
            "label of the weapon (default: the child \"Weapon\")");
    t.field("reloadLabel", &AmmoText::reloadLabel,
            "label of \"RELOADING\" and \"NO AMMO\" (default: the child \"Reloading\")");
}

CONVOY_COMPONENT(HealthText) {
    t.field("healthLabel", &HealthText::healthLabel,
            "label of the hit points (default: its own Text, else the child \"Health\")");
    t.field("painFlash", &HealthText::painFlash,
            "the red image over the screen that flashes on damage (default: the child "
            "\"PainFlash\")");
    t.field("flashAlpha", &HealthText::flashAlpha, "the flash's strongest alpha");
}

// ---- pieces -----------------------------------------------------------------------------

void AttachToHud(GameObject& piece) {
    for (Transform* t = &piece.transform(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return;
    GameObject* hud = GameObject::Find("FPS HUD");
    if (!hud || !hud->GetComponent<Canvas>()) {
        hud = GameObject::Create("FPS HUD");
        hud->layer = LayerMask::NameToLayer("UI");
        hud->AddComponent<Canvas>()->sortingOrder = 5;
    }
    piece.transform().SetParent(&hud->transform(), false);
}

GameObject* InstantiateHudPiece(const GameObject* original) {
    if (!original) {
        Debug::LogWarning("HUD piece: no template to copy");
        return nullptr;
    }
    GameObject* copy = Instantiate(original);
    if (!copy) return nullptr;
    copy->name = original->name + "(Clone)";
    AttachToHud(*copy);
    copy->SetActive(true);
    return copy;
}

void PlaceAtHeight(GameObject& label, float fraction) {
    auto* rt = label.GetComponent<RectTransform>();
    if (!rt) return;
    UIRect parent{0, 0, Canvas::kReferenceWidth, Canvas::kReferenceHeight};
    if (Transform* up = label.transform().parent())
        if (auto* prt = up->gameObject().GetComponent<RectTransform>();
            prt && !up->gameObject().GetComponent<Canvas>())
            parent = prt->ReferenceRect();
    const float anchorY = parent.y + parent.height * rt->anchorMin.y;
    const float pivotShift = (rt->pivot.y - 0.5f) * rt->sizeDelta.y;
    rt->anchoredPosition.y = fraction * Canvas::kReferenceHeight - anchorY + pivotShift;
}

namespace {
void Write(Text* label, const std::string& text) {
    if (label && label->text != text) label->SetText(text);
}
Text* OwnOrChild(GameObject& go, const char* child) {
    if (auto* t = go.GetComponent<Text>()) return t;
    if (Transform* c = go.transform().Find(child)) return c->gameObject().GetComponent<Text>();
    return nullptr;
}
}  // namespace

void WaveText::Awake() {
    label_ = GetComponent<Text>();
    AttachToHud(gameObject());
}

std::string WaveText::Compose() const {
    return "Wave " + std::to_string(waveNumber) + " - Remaining : " + std::to_string(remaining);
}

void WaveText::LateUpdate() {
    Write(label_, Compose());
    PlaceAtHeight(gameObject(), verticalOffset);
}

void WarmupText::Awake() {
    label_ = GetComponent<Text>();
    AttachToHud(gameObject());
}

std::string WarmupText::Compose() const {
    if (waveComplete) return "WAVE COMPLETE";
    if (waveBegins) return "INCOMING WAVE";
    return "Warmup Time : " + std::to_string(std::lround(countDown));
}

void WarmupText::LateUpdate() {
    Write(label_, Compose());
    PlaceAtHeight(gameObject(), verticalOffset);
}

// ---- crosshair ----------------------------------------------------------------------------

void Crosshair::Awake() {
    const char* names[4] = {"Top", "Bottom", "Left", "Right"};
    for (int i = 0; i < 4; ++i)
        if (Transform* t = transform().Find(names[i])) bars_[i] = &t->gameObject();
}

void Crosshair::LateUpdate() {
    if (visible != shown_) {
        shown_ = visible;
        for (auto& b : bars_)
            if (GameObject* g = b.get())
                if (auto* img = g->GetComponent<Image>()) img->SetEnabled(visible);
    }
    if (!visible) return;
    // The bars frame the cone the next shot may take, as the camera draws it.
    float fov = 65.0f;
    if (Camera* cam = Camera::main()) fov = cam->fieldOfView;
    const float halfHeight = Canvas::kReferenceHeight * 0.5f;
    const float gap = std::max(minGap, halfHeight * std::tan(spread * Mathf::Deg2Rad) /
                                           std::tan(fov * 0.5f * Mathf::Deg2Rad));
    if (std::fabs(gap - gap_) < 0.25f) return;
    gap_ = gap;
    const Vector2 dirs[4] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
    for (int i = 0; i < 4; ++i)
        if (GameObject* g = bars_[i].get())
            if (auto* rt = g->GetComponent<RectTransform>()) {
                const float half = (i < 2 ? rt->sizeDelta.y : rt->sizeDelta.x) * 0.5f;
                rt->anchoredPosition = dirs[i] * (gap + half);
            }
}

// ---- hit marker ---------------------------------------------------------------------------

void Hitmarker::Awake() {
    if (!GetComponent<AudioSource>()) gameObject().AddComponent<AudioSource>()->playOnAwake = false;
    Paint(0);
}

void Hitmarker::Show(bool kill) {
    until_ = Time::unscaledTime() + showTime;
    kill_ = kill;
    painted_ = -1;
    if (auto* a = GetComponent<AudioSource>(); a && !sound.empty())
        a->PlayOneShot(AudioClip::Load(sound), kill ? 1.0f : 0.7f);
}

bool Hitmarker::showing() const {
    return Time::unscaledTime() < until_;
}

void Hitmarker::Paint(float alpha) {
    if (alpha == painted_) return;
    painted_ = alpha;
    Color c = kill_ ? killColor : hitColor;
    c.a *= alpha;
    for (Image* img : gameObject().GetComponentsInChildren<Image>(true)) img->SetColor(c);
}

void Hitmarker::LateUpdate() {
    const float left = until_ - Time::unscaledTime();
    // Full for most of its time, fading over the last part.
    Paint(left <= 0 ? 0.0f : std::min(1.0f, left / (showTime * 0.4f)));
}

// ---- ammo and health -------------------------------------------------------------------------

void AmmoText::Awake() {
    if (!ammoLabel) ammoLabel = OwnOrChild(gameObject(), "Ammo");
    if (!nameLabel)
        if (Transform* c = transform().Find("Weapon"))
            nameLabel = c->gameObject().GetComponent<Text>();
    if (!reloadLabel)
        if (Transform* c = transform().Find("Reloading"))
            reloadLabel = c->gameObject().GetComponent<Text>();
}

void AmmoText::Set(int ammo, int reserve, const std::string& weapon, bool reloading) {
    std::string key =
        std::to_string(ammo) + "/" + std::to_string(reserve) + weapon + (reloading ? "R" : "");
    if (key == shown_) return;
    shown_ = key;
    Write(ammoLabel.get(), std::to_string(ammo) + " / " + std::to_string(reserve));
    Write(nameLabel.get(), weapon);
    Write(reloadLabel.get(), reloading     ? "RELOADING"
                             : ammo > 0    ? ""
                             : reserve > 0 ? "RELOAD"
                                           : "NO AMMO");
}

void HealthText::Awake() {
    if (!healthLabel) healthLabel = OwnOrChild(gameObject(), "Health");
    if (!painFlash)
        if (Transform* c = transform().Find("PainFlash"))
            painFlash = c->gameObject().GetComponent<Image>();
}

void HealthText::Set(float hitPoints, float maxHitPoints, float flash) {
    const int hp = int(std::ceil(std::max(0.0f, hitPoints)));
    if (hp != shown_) {
        shown_ = hp;
        if (Text* t = healthLabel.get()) {
            t->SetText("+ " + std::to_string(hp));
            const bool low = hitPoints < maxHitPoints * 0.3f;
            t->color = low ? Color{1, 0.3f, 0.25f, 1} : Color{1, 1, 1, 1};
        }
    }
    if (flash != shownFlash_) {
        shownFlash_ = flash;
        if (Image* img = painFlash.get()) img->SetAlpha(flashAlpha * flash);
    }
}

}  // namespace convoy
