#pragma once
// The loading screen's progress bar, shared by every screen that loads a level behind it (the
// level play manager, the main menu): an object holding an Image whose fill amount (0 to 1) is
// the progress. The bar gains kStep every kInterval seconds of game time; the held-back scene is
// let in once the fill reaches 1. Adding 0.01 in single precision stays just below 1 after 100
// steps, so the scene comes in after the 101st step: 10.1 s after the start at a frame rate
// whose frames make up 0.1 s (30, 50, 60 fps), a little more where a step rounds up to a frame.
//
//   Routine Progressbar() {
//       LoadingBar::Step(bar.get());
//       co_await Wait(LoadingBar::kInterval);
//       if (LoadingBar::Full(bar.get())) ActiveScene(); else StartCoroutine(Progressbar(),
//       "Progressbar");
//   }
namespace convoy {

class GameObject;

namespace LoadingBar {
inline constexpr float kStep = 0.01f;
inline constexpr double kInterval = 0.1;  // seconds of game time
// The bar's fill amount; 0 (and one log line) when the object or its Image is missing.
float Fill(GameObject* bar);
// Sets the fill amount, kept within 0 to 1.
void SetFill(GameObject* bar, float fill);
// Adds kStep (kept within 0 to 1) and returns the new fill amount.
float Step(GameObject* bar);
// The fill amount has reached 1; also true for a bar without an Image, so that a scene set-up
// fault never holds a load back for ever.
bool Full(GameObject* bar);
}  // namespace LoadingBar

}  // namespace convoy
