/*
 * Keeps progress in one place, the fill amount of the bar's Image, so callers pass the bar object
 * on each call and hold no count of their own. Reading, setting and stepping share one lookup,
 * which logs a missing bar or Image and turns the call into a no-op.
 */
#include "flow/loading_bar.h"

#include <string>

#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/ui/image.h"

namespace convoy::LoadingBar {

namespace {
Image* BarImage(GameObject* bar) {
    if (!bar) {
        Debug::LogWarning("Loading bar not set");
        return nullptr;
    }
    Image* image = bar->GetComponent<Image>();
    if (!image) Debug::LogWarning("Loading bar " + bar->Path() + " has no Image");
    return image;
}
}  // namespace

float Fill(GameObject* bar) {
    Image* image = BarImage(bar);
    return image ? image->FillAmount() : 0.0f;
}

void SetFill(GameObject* bar, float fill) {
    if (Image* image = BarImage(bar)) image->SetFillAmount(fill);
}

float Step(GameObject* bar) {
    Image* image = BarImage(bar);
    if (!image) return 0.0f;
    image->SetFillAmount(image->FillAmount() + kStep);
    return image->FillAmount();
}

bool Full(GameObject* bar) {
    // A bar that cannot show progress must not hold the load back for ever.
    Image* image = bar ? bar->GetComponent<Image>() : nullptr;
    // Bypasses BarImage, so this test adds no second warning to the one Step logs.
    return !image || image->FillAmount() >= 1.0f;
}

}  // namespace convoy::LoadingBar
