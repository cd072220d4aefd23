#include "app/autopilot_traffic.h"

#include <algorithm>
#include <cmath>

#include "platform/core/debug.h"
#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"
#include "traffic/street_lamps.h"

namespace convoy {

void AutopilotTraffic::Reset() {
    waitedBehind_ = 0;
    heldFor_ = nullptr;
    waitedFor_ = nullptr;
    way_.clear();
}

void AutopilotTraffic::SetWay(const Vector3& front, const Vector3& fwd, const Vector3* points,
                              size_t count) {
    way_.clear();
    way_.push_back(front);
    for (size_t i = 0; i < count; ++i) {
        Vector3 p = points[i];
        p.y = front.y;
        // Points still behind the bumper are passed already.
        if (way_.size() == 1 && Vector3::Dot(p - front, fwd) < 0.5f) continue;
        way_.push_back(p);
    }
    if (way_.size() == 1) way_.push_back(front + fwd * look);
}

float AutopilotTraffic::Reach(const Transform& t, const BoxCollider& box, float halfWidth) const {
    Vector3 depth = t.forward(), across = t.right();
    depth.y = across.y = 0;
    if (depth.sqrMagnitude() < 1e-6f || across.sqrMagnitude() < 1e-6f) return -1;
    depth = depth.normalized();
    across = across.normalized();
    const Vector3 mid = t.TransformPoint(box.center);
    const Vector3 scale = t.lossyScale();
    // The box widened across by the vehicle's half width and a margin for its swing on turns
    // (along the way, the way's points are the bumper's).
    const float halfDepth = std::fabs(box.size.z * scale.z) * 0.5f + 0.2f;
    const float halfAcross = std::fabs(box.size.x * scale.x) * 0.5f + halfWidth + 0.5f;
    auto inside = [&](const Vector3& q) {
        const Vector3 d = q - mid;
        return std::fabs(Vector3::Dot(d, depth)) <= halfDepth &&
               std::fabs(Vector3::Dot(d, across)) <= halfAcross;
    };
    if (inside(way_.front())) return -1;  // in it already
    float along = 0;
    for (size_t i = 1; i < way_.size() && along < look; ++i) {
        Vector3 seg = way_[i] - way_[i - 1];
        seg.y = 0;
        const float len = seg.magnitude();
        if (len < 1e-3f) continue;
        for (float s = kReachStep; s < len + kReachStep && along + s - kReachStep < look;
             s += kReachStep) {
            const float at = std::min(s, len);
            if (inside(way_[i - 1] + seg * (at / len))) return along + at;
        }
        along += len;
    }
    return -1;
}

TrafficRoom AutopilotTraffic::Ahead(const Vector3& pos, const Vector3& fwd, float halfLength,
                                    float halfWidth, float speed, const Rigidbody* own, float dt) {
    TrafficRoom out;
    if (way_.empty()) SetWay(pos + fwd * halfLength, fwd, nullptr, 0);
    const Vector3 right = Vector3::Cross(Vector3::up(), fwd);
    const Vector3 front = pos + fwd * halfLength;
    auto along = [&](const Vector3& p) { return Vector3::Dot(p - front, fwd); };
    auto aside = [&](const Vector3& p) { return std::fabs(Vector3::Dot(p - front, right)); };
    GameObject* holder = nullptr;  // what holds it
    auto hold = [&](float room, const char* why, GameObject* what) {
        if (room < out.room) {
            out.room = room;
            out.why = why;
            holder = what;
        }
    };
    const Vector3 centre = front + fwd * (look * 0.5f) + Vector3::up();
    GameObject* nearestLight = nullptr;
    float lightRoom = 1e9f;
    bool vehicleAhead = false;
    float vehicleRoom = 1e9f;
    GameObject* vehicleHeld = nullptr;
    for (Collider* c :
         Physics::OverlapSphere(centre, look * 0.5f + 2.0f, LayerMask::Everything, true)) {
        const Rigidbody* body = c->attachedRigidbody();
        if (own && body == own) continue;
        GameObject& go = c->gameObject();
        if (auto* light = c->isTrigger ? go.GetComponent<StreetLamps>() : nullptr) {
            // A light whose trigger lies on the way ahead, whichever way it faces (it scores
            // whoever enters it): stand short of it while it shows stop, or will by the time
            // the vehicle gets there.
            auto* box = dynamic_cast<BoxCollider*>(c);
            if (!box) continue;
            float reach = Reach(go.transform(), *box, halfWidth);
            // Swung off its line (driving round something, backing out), the vehicle goes where
            // it heads whatever its line says: a light straight ahead within its braking
            // distance counts too.
            heading_.assign({front, front + fwd * look});
            std::swap(way_, heading_);
            const float straight = Reach(go.transform(), *box, halfWidth);
            std::swap(way_, heading_);
            if (straight >= 0 &&
                straight <= speed * speed / (2.0f * hardestBrake) + kShortOfLine + 2.0f &&
                (reach < 0 || straight < reach))
                reach = straight;
            if (reach < 0) continue;  // not on the way, or the vehicle is in it already
            const float room = reach - kShortOfLine;
            const bool stop = !light->GoSignal ||
                              reach / std::max(speed, 0.5f) > light->PhaseLeft() - kChangeMargin;
            if (!stop) continue;
            // Too close to stop before the line when it changed (or came into view): through
            // it, as on amber. (Short of the usual place to stand is not too close: a vehicle
            // creeping up to the line still stops at it.) Once it is stopping for a light it
            // stops.
            const bool stopping = heldFor_.get() == &go;
            if (!stopping && speed > 0 &&
                speed * speed > 2.0f * hardestBrake * std::max(0.1f, reach))
                continue;
            if (room < lightRoom) {
                lightRoom = room;
                nearestLight = &go;
            }
            hold(room, "red light", &go);
        } else if (go.layer == LayerMask::NameToLayer("Character")) {
            const Vector3 p = c->bounds().center;
            const float a = along(p);
            if (a < -0.5f || a > look || aside(p) > halfWidth + 0.8f) continue;
            hold(a - personGap, "person", &go);
        } else if (!c->isTrigger && body && body->GetComponent<VehicleRoot>()) {
            const Vector3 p = c->ClosestPoint(front);
            const float a = along(p);
            if (a < 0 || a > look || aside(p) > halfWidth + 0.3f) continue;
            vehicleAhead = true;
            if (a - vehicleGap < vehicleRoom) {
                vehicleRoom = a - vehicleGap;
                vehicleHeld = &body->gameObject();
            }
        }
    }
    // The light it stops for stays held even while someone nearer holds it first.
    heldFor_ = nearestLight;
    // Behind a vehicle: keep the gap, but not for ever (a stalled one is driven round).
    if (vehicleAhead) {
        if (std::fabs(speed) < 0.5f) waitedBehind_ += dt;
        if (waitedBehind_ < vehicleWait) hold(vehicleRoom, "vehicle", vehicleHeld);
    } else {
        waitedBehind_ = 0;
    }
    way_.clear();  // given again for the next step
    // Once it stands for something, the log says what (once for each thing it waits for).
    if (!holder) {
        if (std::fabs(speed) > 1.0f) waitedFor_ = nullptr;
    } else if (std::fabs(speed) < 0.3f && waitedFor_.get() != holder) {
        waitedFor_ = holder;
        const std::string why = out.why;
        Debug::Log("autopilot: waits " +
                   std::string(why == "red light" ? "at the red light"
                               : why == "person"  ? "for the person"
                                                  : "behind the vehicle") +
                   " \"" + holder->Path() + "\"");
    }
    return out;
}

}  // namespace convoy
