#pragma once
// Where the player is seen from, for the town's level of detail: the main camera and every
// active object tagged "Player". Traffic and people farther than their distance from all of
// them are simulated the cheap way (cars carried along their paths, people frozen); nearer,
// in full.
//
// Everyone shares one look every kEvery seconds of game time (a truck at 30 m/s moves under 8 m
// in between: the distances' margins cover it). The cameras and the objects tagged "Player" are
// kept between looks and walked for again only when something joins the world, so a look reads
// a handful of positions and never scans the scene.
#include <vector>

#include "platform/core/math.h"

namespace convoy {

class PlayerView {
  public:
    static constexpr float kEvery = 0.25f;

    // The viewpoints as of the last look (taken again when it is older than kEvery, or of
    // another engine).
    static const std::vector<Vector3>& Points();
    // `at` is farther than `distance` from every viewpoint. With none (no camera, no player)
    // nothing is far: a scene no one looks at is simulated in full.
    static bool Beyond(const Vector3& at, float distance);
};

}  // namespace convoy
