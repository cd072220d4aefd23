#include "traffic/player_view.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/graphics/camera.h"

namespace convoy {

namespace {
struct Look {
    uint64_t engine = 0;  // Engine::serial
    float at = -1;
    std::vector<Vector3> points;
    // The objects tagged "Player", active or not, walked for again only when something joins the
    // world (tags are given as objects are made). The main camera is a kept list's too.
    uint64_t joins = 0;
    std::vector<ObjectRef> players;
};
}  // namespace

const std::vector<Vector3>& PlayerView::Points() {
    static Look look;
    const float now = convoy::Time::fixedTime();
    Engine& engine = Engine::Current();
    if (look.engine == engine.serial() && look.at >= 0 && now >= look.at && now - look.at < kEvery)
        return look.points;
    if (look.engine != engine.serial() || look.joins != engine.joins()) {
        look.players.clear();
        for (GameObject* go : engine.LiveObjects())
            if (!go->destroyed() && go->CompareTag("Player")) look.players.emplace_back(go);
        look.joins = engine.joins();
    }
    look.engine = engine.serial();
    look.at = now;
    look.points.clear();
    if (Camera* cam = Camera::main()) look.points.push_back(cam->transform().position());
    for (const ObjectRef& p : look.players)
        if (p && p->activeInHierarchy() && !p->destroyed())
            look.points.push_back(p->transform().position());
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
