#pragma once
// A coloured rectangle or a named sprite, optionally filled only in part (a bar or a gauge).
// `enabled` (the Behaviour's) hides it without deactivating the object.
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace convoy {

enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Behaviour {
  public:
    Color color = Color::white();  // alpha 0 draws nothing
    std::string sprite;
    float fillAmount = 1.0f;  // how much is drawn, 0..1 (read through FillAmount())
    FillMethod fillMethod = FillMethod::Horizontal;
    bool raycastTarget = true;  // catches pointer presses (a button's graphic)

    // Keeps the fill within 0..1.
    void SetFillAmount(float amount);
    float FillAmount() const;
    void SetColor(const Color& c) { color = c; }
    void SetAlpha(float alpha) { color.a = alpha; }
};

}  // namespace convoy
