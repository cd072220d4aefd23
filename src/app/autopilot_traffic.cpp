#include "app/autopilot_traffic.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"

namespace convoy {

void AutopilotTraffic::Reset() {
    waitedBehind_ = 0;
    heldFor_ = nullptr;
}

TrafficRoom AutopilotTraffic::Ahead(const Vector3& pos, const Vector3& fwd, float halfLength,
                                    float halfWidth, float speed, const Rigidbody* own, float dt) {
    TrafficRoom out;
    const Vector3 right = Vector3::Cross(Vector3::up(), fwd);
    const Vector3 front = pos + fwd * halfLength;
    auto along = [&](const Vector3& p) { return Vector3::Dot(p - front, fwd); };
    auto aside = [&](const Vector3& p) { return std::fabs(Vector3::Dot(p - front, right)); };
    auto hold = [&](float room, const char* why) {
        if (room < out.room) {
            out.room = room;
            out.why = why;
        }
    };
    const Vector3 centre = front + fwd * (look * 0.5f) + Vector3::up();
    Collider* nearestLight = nullptr;
    float lightRoom = 1e9f;
    bool vehicleAhead = false;
    float vehicleRoom = 1e9f;
    for (Collider* c :
         Physics::OverlapSphere(centre, look * 0.5f + 2.0f, LayerMask::Everything, true)) {
        const Rigidbody* body = c->attachedRigidbody();
        if (own && body == own) continue;
        GameObject& go = c->gameObject();
        if (c->isTrigger && go.CompareTag("StreetSignal")) {
            // A red light's zone in the way, facing our way: stand before its far end.
            auto* zone = dynamic_cast<BoxCollider*>(c);
            const Transform& t = go.transform();
            Vector3 zf = t.forward();
            zf.y = 0;
            if (!zone || zf.sqrMagnitude() < 1e-6f) continue;
            zf = zf.normalized();
            if (Vector3::Dot(zf, fwd) < 0.7f) continue;
            const Vector3 mid = t.TransformPoint(zone->center);
            const Vector3 scale = t.lossyScale();
            const float halfLen = std::fabs(zone->size.z * scale.z) * 0.5f;
            const float halfAcross = std::fabs(zone->size.x * scale.x) * 0.5f;
            if (aside(mid) > halfWidth + halfAcross) continue;
            const float toLine = along(mid + zf * halfLen);
            if (toLine < 0) continue;  // past the stop line already
            const float room = toLine - 1.0f;
            // Too close to stop when it turned red (or came into view): through it, as on
            // amber. Once it is stopping for a light it stops.
            const bool stopping = heldFor_.get() == c;
            if (!stopping && speed > 0 &&
                speed * speed > 2.0f * hardestBrake * std::max(0.1f, room))
                continue;
            if (room < lightRoom) {
                lightRoom = room;
                nearestLight = c;
            }
            hold(room, "red light");
        } else if (go.layer == LayerMask::NameToLayer("Character")) {
            const Vector3 p = c->bounds().center;
            const float a = along(p);
            if (a < -0.5f || a > look || aside(p) > halfWidth + 0.8f) continue;
            hold(a - personGap, "person");
        } else if (!c->isTrigger && body && body->GetComponent<VehicleRoot>()) {
            const Vector3 p = c->ClosestPoint(front);
            const float a = along(p);
            if (a < 0 || a > look || aside(p) > halfWidth + 0.3f) continue;
            vehicleAhead = true;
            vehicleRoom = std::min(vehicleRoom, a - vehicleGap);
        }
    }
    // The light it stops for stays held even while someone nearer holds it first.
    heldFor_ = nearestLight;
    // Behind a vehicle: keep the gap, but not for ever (a stalled one is driven round).
    if (vehicleAhead) {
        if (std::fabs(speed) < 0.5f) waitedBehind_ += dt;
        if (waitedBehind_ < vehicleWait) hold(vehicleRoom, "vehicle");
    } else {
        waitedBehind_ = 0;
    }
    return out;
}

}  // namespace convoy
