#include "platform/ui/image.h"

#include "platform/core/registry.h"

CONVOY_ENUM(convoy::FillMethod, "Horizontal", "Vertical", "Radial360");

namespace convoy {

void Image::SetFillAmount(float amount) {
    fillAmount = Mathf::Clamp01(amount);
}
// Clamps again because the public field can be assigned without SetFillAmount; a stored 1.4 reads
// as 1.
float Image::FillAmount() const {
    return Mathf::Clamp01(fillAmount);
}

CONVOY_COMPONENT(Image) {
    t.field("color", &Image::color, "colour and alpha");
    t.field("sprite", &Image::sprite, "sprite name; empty for a plain rectangle");
    t.field("fillAmount", &Image::fillAmount, "drawn fraction, 0..1");
    t.field("fillMethod", &Image::fillMethod,
            "how a partial fill is drawn (Horizontal, Vertical, Radial360)");
    t.field("raycastTarget", &Image::raycastTarget, "whether it catches pointer presses");
    t.op("SetFillAmount", &Image::SetFillAmount, "sets the filled part, kept within 0..1");
}

}  // namespace convoy
