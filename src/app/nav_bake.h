#pragma once
// Baking the navigation meshes of every scene of the build table (`convoy-sim --bake-nav DIR`,
// which the build runs into its own assets/navmesh): each scene is loaded as each mode and level
// would start it (the geometry a level switches on is part of its mesh), every distinct geometry
// gets its bakes, and bakes in DIR that no scene needs any more are removed. A run that finds
// every bake in place builds nothing.
#include <string>

namespace convoy {

// False with *error when a scene cannot be loaded or a bake written; *report lists what it did.
bool BakeNavMeshes(const std::string& assets, const std::string& folder, std::string* report,
                   std::string* error);

}  // namespace convoy
