#pragma once
// What the services put over the game: the ad stand-in's banners, interstitials and rewarded
// videos, and toasts. A full-screen ad takes the pointer; its close button closes it.
namespace convoy {

class UiRenderer;
struct PointerInput;

class Overlays {
  public:
    explicit Overlays(UiRenderer& ui) : ui_(ui) {}
    // True when the pointer belongs to an overlay this frame (the UI below must not see it).
    bool HandlePointer(const PointerInput& p);
    // Inside an ImGui frame, after the UI.
    void Draw();

  private:
    UiRenderer& ui_;
    bool closeHeld_ = false;
    float closeX0_ = 0, closeY0_ = 0, closeX1_ = 0, closeY1_ = 0;
};

}  // namespace convoy
