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
    // Who may be a viewpoint, walked again only when something joins the world (tags are given
    // as objects are made): the cameras, and the objects tagged "Player", active or not.
    SceneComponents<Camera> cameras;
    uint64_t joins = 0;
    std::vector<ObjectRef> players;
};
}  // namespace

const std::vector<Vector3>& PlayerView::Points() {
    static Look look;
    const float now = convoy::Time::fixedTime();
    Engine& engine = Engine::Current();
    if (look.engine == &engine && look.at >= 0 && now >= look.at && now - look.at < kEvery)
        return look.points;
    if (look.engine != &engine || look.joins != engine.joins()) {
        look.players.clear();
        for (GameObject* go : engine.LiveObjects())
            if (!go->destroyed() && go->CompareTag("Player")) look.players.emplace_back(go);
        look.joins = engine.joins();
    }
    look.engine = &engine;
    look.at = now;
    look.points.clear();
    // The main camera as Camera::main picks it (the first enabled one tagged "MainCamera").
    for (const Ref<Camera>& c : look.cameras.Get()) {
        Camera* cam = c.get();
        if (cam && cam->enabled() && cam->gameObject().activeInHierarchy() &&
            cam->CompareTag("MainCamera")) {
            look.points.push_back(cam->transform().position());
            break;
        }
    }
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
