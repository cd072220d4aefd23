#pragma once
// The window's keys, pad and their meaning to the game: SDL's keys become the input's key codes
// (which the game reads, and through which the input's virtual buttons work: C and L are "View"
// and "Lights"), the pad's B and Back are the device back key, the driving keys and the pad's
// stick and triggers make up the drive controls, and on foot keys, mouse and pad make up the
// player's controls.
#include <SDL.h>

#include "platform/input/input.h"
#include "platform/shooter_kit/fps_input.h"
#include "platform/vehicle/drive_keys.h"

namespace convoy {

// KeyCode::None for a key the game has no code for.
KeyCode KeyFor(SDL_Scancode scancode);
// The key a pad button stands for, or KeyCode::None.
KeyCode KeyForPadButton(Uint8 button);
// W/S/A/D or the arrows, Space, and the pad's left stick, triggers and A.
DriveState ReadDrive(const Uint8* keys, SDL_GameController* pad);
// On foot: W/S/A/D or the arrows walk, Shift runs, C or Ctrl crouches, Space jumps, R reloads,
// E or F uses, Q or the wheel takes the next weapon, 1 2 3 a weapon by its place; the mouse's
// movement (pixels this frame) looks, its left button fires, its right zooms. The pad: left
// stick walks (pressed: run), right stick looks (pressed: crouch), right trigger fires, left
// zooms, A jumps, X reloads, Y switches, the right shoulder uses.
FootState ReadFoot(const Uint8* keys, Uint32 mouseButtons, Vector2 mouseMove, int wheel,
                   SDL_GameController* pad);

}  // namespace convoy
