#pragma once
// The immediate-mode GUI for OnGUI hooks: calls made inside OnGUI draw this frame only, in
// reference-canvas pixels (1024 x 576, origin top-left, scaled to the window). Headless there is
// nothing to draw: labels and boxes are dropped and buttons are never pressed.
#include <string_view>

#include "platform/core/math.h"
#include "platform/graphics/rect.h"

namespace convoy {

// Where a label's text sits in its rectangle.
enum class GUIAlign { UpperLeft, UpperCenter, MiddleLeft, MiddleCenter };

// What the window front end implements.
class GUIBackend {
  public:
    virtual ~GUIBackend() = default;
    virtual void Label(const Rect& r, std::string_view text, const Color& color, int fontSize,
                       GUIAlign align) = 0;
    virtual void Box(const Rect& r, std::string_view text, const Color& background,
                     const Color& color, int fontSize) = 0;
    // True on the frame the button is clicked.
    virtual bool Button(const Rect& r, std::string_view text, const Color& background,
                        const Color& color, int fontSize) = 0;
    // A camera's render texture (Camera::targetTexture) stretched over the rectangle, tinted.
    virtual void DrawTexture(const Rect& /*r*/, std::string_view /*texture*/,
                             const Color& /*tint*/) {}
};

struct GUI {
    static void Label(const Rect& r, std::string_view text);
    static void Box(const Rect& r, std::string_view text = {});
    static bool Button(const Rect& r, std::string_view text);
    // Draws the render texture of that name; `material` (a shared material's name, may be empty)
    // tints it with its colour.
    static void DrawTexture(const Rect& r, std::string_view texture,
                            std::string_view material = {});
    // The GUI's screen, in the pixels its rectangles are given in.
    static constexpr float kScreenWidth = 1024.0f;
    static constexpr float kScreenHeight = 576.0f;

    // Style of the calls that follow (reset to these defaults before each OnGUI pass).
    static Color color;            // text colour
    static Color backgroundColor;  // boxes and buttons
    static int fontSize;
    static GUIAlign alignment;
    static void ResetStyle();

    static void SetBackend(GUIBackend* backend);
    static GUIBackend* backend();
};

}  // namespace convoy
