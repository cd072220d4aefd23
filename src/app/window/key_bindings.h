#pragma once
// The window's keys, pad and their meaning to the game: SDL's keys become the input's key codes
// (which the game reads, and through which the input's virtual buttons work: C and L are "View"
// and "Lights"), the pad's B and Back are the device back key, and the driving keys and the pad's
// stick and triggers make up the drive controls.
#include <SDL.h>

#include "platform/input/input.h"
#include "platform/vehicle/drive_keys.h"

namespace convoy {

// KeyCode::None for a key the game has no code for.
KeyCode KeyFor(SDL_Scancode scancode);
// The key a pad button stands for, or KeyCode::None.
KeyCode KeyForPadButton(Uint8 button);
// W/S/A/D or the arrows, Space, and the pad's left stick, triggers and A.
DriveState ReadDrive(const Uint8* keys, SDL_GameController* pad);

}  // namespace convoy
