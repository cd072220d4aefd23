#pragma once
// Draws every active canvas's UI tree with ImGui draw lists, on the 1024 x 576 reference screen
// scaled to the window (aspect kept, centred), and lets the pointer (mouse or touch) press
// buttons, toggles and sliders. Also the back end of the immediate-mode GUI (OnGUI).
#include <memory>
#include <string>

#include "platform/graphics/gui.h"

struct ImDrawList;
struct ImFont;

namespace convoy {

class SceneRenderer;

struct PointerInput {
    float x = 0, y = 0;     // window pixels, origin top-left
    bool down = false;      // held now
    bool pressed = false;   // went down since the last frame
    bool released = false;  // went up since the last frame
};

class UiRenderer : public GUIBackend {
  public:
    UiRenderer();
    ~UiRenderer() override;
    // Loads the fonts into ImGui's atlas (call before the GL back end makes its font texture).
    void LoadFonts();
    // The window size in pixels for this frame.
    void SetWindowSize(int width, int height);
    // Pointer presses and releases against what was drawn last frame: clicks, toggles, slider
    // drags.
    void HandlePointer(const PointerInput& p);
    // Draws the canvases (inside an ImGui frame). Render textures come from `scene`.
    void Draw(const SceneRenderer& scene);
    // A full-window message (a scene that could not be loaded).
    void DrawMessage(const std::string& title, const std::string& text);

    // Reference-canvas point (x right, y down) of a window pixel, and the scale in use.
    float scale() const;

    // GUIBackend
    void Label(const Rect& r, std::string_view text, const Color& color, int fontSize,
               GUIAlign align) override;
    void Box(const Rect& r, std::string_view text, const Color& background, const Color& color,
             int fontSize) override;
    bool Button(const Rect& r, std::string_view text, const Color& background, const Color& color,
                int fontSize) override;
    void DrawTexture(const Rect& r, std::string_view texture, const Color& tint) override;

    // Text in window pixels (for overlays): wrapped in the box, aligned 0 left/top .. 1
    // right/bottom.
    void DrawText(ImDrawList* dl, float x, float y, float w, float h, std::string_view text,
                  float sizePx, unsigned color, float alignX, float alignY, bool bold,
                  bool wrap = true);
    ImDrawList* drawList() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace convoy
