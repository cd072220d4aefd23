#pragma once
// The player's input as the game reads it: named axes, keys held / pressed / released this frame,
// the device back key (Escape), and the pointer. The front ends (window events, gamepad) and the
// script runner feed it; an engine system ends each frame's presses and releases.
//
// Axes: "Horizontal" (A/D, Left/Right arrows) and "Vertical" (W/S, Up/Down arrows) from the keys,
// -1..1, eased towards the keys at 3 units per second (GetAxisRaw is the unsmoothed value); a
// value set with SetAxis (a gamepad stick) takes over while it is not 0. "Mouse X" / "Mouse Y" are
// the pointer's movement this frame. "Look X" / "Look Y" are the right stick (-1..1, up is +),
// set with SetAxis. An unknown axis reads 0 and logs once.
#include <string>
#include <string_view>

#include "platform/core/math.h"

namespace convoy {

enum class KeyCode {
    None,
    Escape,
    Return,
    Space,
    Backspace,
    Tab,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Mouse0,
    Mouse1,
    Mouse2,
    Count
};

struct Input {
    // ---- reading (game code) ----
    static float GetAxis(std::string_view axis);
    static float GetAxisRaw(std::string_view axis);
    static bool GetKey(KeyCode key);      // held
    static bool GetKeyDown(KeyCode key);  // went down this frame
    static bool GetKeyUp(KeyCode key);    // went up this frame
    // By name ("Escape", "space", "a", "back"); an unknown name reads false.
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    // Virtual buttons: "Fire1" (left mouse button, left Ctrl), "Fire2" (right mouse button,
    // right Ctrl), "Jump" (Space), "Submit" (Return), "Cancel" (Escape), and the driving screen's
    // "View" (C: the next camera view) and "Lights" (L: headlights on or off). An unknown name
    // reads false and logs once.
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    // The device back key went down this frame (Escape).
    static bool BackPressed() { return GetKeyDown(KeyCode::Escape); }
    static bool anyKey();
    static bool anyKeyDown();

    // Pointer in reference pixels (1024 x 576, y up from the bottom edge), buttons 0 left, 1 right,
    // 2 middle.
    static Vector3 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    // ---- feeding (front ends, scripts) ----
    static void SetKey(KeyCode key, bool down);
    // Down for this frame, released at its end (a tap).
    static void TapKey(KeyCode key);
    // A key by name: "back" is Escape; letters, digits, "space", "return"/"enter", arrows
    // ("up", "UpArrow"), "escape", "F1".. Case is ignored. KeyCode::None when unknown.
    static KeyCode KeyFromName(std::string_view name);
    static const char* KeyName(KeyCode key);
    static void SetAxis(std::string_view axis, float value);  // 0 gives the axis back to the keys
    static void SetMousePosition(float x, float y);
    static void AddMouseDelta(float dx, float dy);
    static void SetMouseButton(int button, bool down);

    // Ends the frame: presses and releases are forgotten, taps are released, axes ease.
    static void EndFrame(float unscaledDelta);
    // Everything up, axes 0 (a new run).
    static void Reset();
};

}  // namespace convoy
