#pragma once
// The kit's HUD pieces. Each piece is a small UI tree (a RectTransform root with its labels and
// images) made from a template at run time and named "<template>(Clone)", the way the kit's
// pieces are found and removed by name ("Crosshair(Clone)", "WaveText(Clone)", ...). A piece
// that is not under a canvas puts itself under the scene's "FPS HUD" canvas (made when the
// scene has none), so a template can be copied anywhere, the world origin included.
//
//   WaveText    "Wave " + waveNumber + " - Remaining : " + remaining
//   WarmupText  "WAVE COMPLETE" while waveComplete, else "INCOMING WAVE" while waveBegins, else
//               "Warmup Time : " + countDown rounded to a whole number
//   Both place their label at `verticalOffset`: the height of its middle on the screen as a
//   fraction of the screen's height from the bottom (the wave manager moves them).
//   Their colour is the label's own (Text.color): the wave manager fades it.
//
//   Crosshair   four bars about the middle of the screen, as far apart as the spread of the
//               weapon in hand; hidden while zooming.
//   Hitmarker   a cross that flashes when a shot hurts something (red for a kill).
//   AmmoText    rounds in the magazine and in reserve, the weapon's name, "RELOADING".
//   HealthText  the player's hit points, and the red flash of damage over the whole screen.
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace convoy {

class Text;
class Image;
class Transform;

// A copy of a HUD template, named "<name>(Clone)" and put on the HUD canvas; nullptr (and a log
// line) without a template.
GameObject* InstantiateHudPiece(const GameObject* original);
// Puts a piece that is not under a canvas under the scene's "FPS HUD" canvas.
void AttachToHud(GameObject& piece);

// Sets the label's place from a fraction of the screen height (see above).
void PlaceAtHeight(GameObject& label, float fraction);

class WaveText : public Behaviour {
  public:
    int waveNumber = 0;
    int remaining = 0;
    float verticalOffset = 0.92f;

    void Awake() override;
    void LateUpdate() override;
    std::string Compose() const;

  private:
    Text* label_ = nullptr;
};

class WarmupText : public Behaviour {
  public:
    float countDown = 0;
    bool waveComplete = false;
    bool waveBegins = false;
    float verticalOffset = 0.62f;
    float baseOffset = 0.62f;

    void Awake() override;
    void LateUpdate() override;
    std::string Compose() const;

  private:
    Text* label_ = nullptr;
};

class Crosshair : public Behaviour {
  public:
    float minGap = 5.0f;

    // Set by the weapons.
    float spread = 0;
    bool visible = true;

    void Awake() override;
    void LateUpdate() override;

  private:
    Ref<GameObject> bars_[4];
    float gap_ = -1;
    bool shown_ = true;
};

class Hitmarker : public Behaviour {
  public:
    float showTime = 0.18f;
    Color hitColor{1, 1, 1, 0.95f};
    Color killColor{1, 0.2f, 0.15f, 1};
    std::string sound = "Audio/HitMarker";

    void Show(bool kill);
    bool showing() const;

    void Awake() override;
    void LateUpdate() override;

  private:
    void Paint(float alpha);
    float until_ = -1;
    bool kill_ = false;
    float painted_ = -1;
};

class AmmoText : public Behaviour {
  public:
    Ref<Text> ammoLabel;
    Ref<Text> nameLabel;
    Ref<Text> reloadLabel;

    void Set(int ammo, int reserve, const std::string& weapon, bool reloading);
    void Awake() override;

  private:
    std::string shown_;
};

class HealthText : public Behaviour {
  public:
    Ref<Text> healthLabel;
    Ref<Image> painFlash;
    float flashAlpha = 0.35f;

    void Set(float hitPoints, float maxHitPoints, float flash);
    void Awake() override;

  private:
    int shown_ = -1;
    float shownFlash_ = -1;
};

}  // namespace convoy
