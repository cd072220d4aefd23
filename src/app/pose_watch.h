#pragma once
// --watch PATH[,PATH...] with --watch-every S: where objects are and how they are turned, as
// `pose {path, position, euler}` transcript events — at the start of the run and then on the
// first frame at or after each multiple of S seconds of game time (so none while the game is
// paused). Each entry is an object path or an "@Type[FIELD=VALUE]" selector, resolved afresh
// each time, so it follows the object through scene loads; an entry that names nothing at that
// moment gives no event. `position` is the world position in metres and `euler` the world
// rotation as Euler angles in degrees (0..360), both rounded to 1/10000.
#include <memory>
#include <string>
#include <vector>

#include "app/sim_extension.h"

namespace convoy {

// Splits a --watch value at the commas that are not inside a selector's [filters]. False with
// *error for an empty entry or a malformed selector.
bool ParseWatchList(const std::string& text, std::vector<std::string>* out, std::string* error);

std::unique_ptr<SimExtension> MakePoseWatch(std::vector<std::string> entries, double every);

}  // namespace convoy
