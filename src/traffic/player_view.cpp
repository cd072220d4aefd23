#include "traffic/player_view.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/graphics/camera.h"

namespace convoy {

namespace {
struct Look {
    const Engine* engine = nullptr;
    float at = -1;
    std::vector<Vector3> points;
};
}  // namespace

const std::vector<Vector3>& PlayerView::Points() {
    static Look look;
    const float now = convoy::Time::fixedTime();
    const Engine* engine = &Engine::Current();
    if (look.engine == engine && look.at >= 0 && now >= look.at && now - look.at < kEvery)
        return look.points;
    look.engine = engine;
    look.at = now;
    look.points.clear();
    if (Camera* cam = Camera::main()) look.points.push_back(cam->transform().position());
    for (GameObject* p : GameObject::FindGameObjectsWithTag("Player"))
        if (p->activeInHierarchy()) look.points.push_back(p->transform().position());
    return look.points;
}

bool PlayerView::Beyond(const Vector3& at, float distance) {
    const float limit = distance * distance;
    const std::vector<Vector3>& points = Points();
    if (points.empty()) return false;
    for (const Vector3& p : points)
        if ((p - at).sqrMagnitude() < limit) return false;
    return true;
}

}  // namespace convoy
