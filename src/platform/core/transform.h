#pragma once
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace convoy {

// Position, rotation and scale, local to the parent. World values are computed on demand.
class Transform : public Component {
  public:
    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p) {
        localPosition_ = p;
        Touch();
    }
    void SetLocalRotation(const Quaternion& q) {
        localRotation_ = q.normalized();
        Touch();
    }
    void SetLocalScale(const Vector3& s) {
        localScale_ = s;
        Touch();
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

    // A root's world pose is its local one, read in place (the per-step passes over thousands
    // of objects ask for it); below a parent it is composed up the chain.
    Vector3 position() const { return parent_ ? ComposedPosition() : localPosition_; }
    Quaternion rotation() const { return parent_ ? ComposedRotation() : localRotation_; }
    Vector3 lossyScale() const { return parent_ ? ComposedScale() : localScale_; }
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
        SetPosition(p);
        SetRotation(q);
    }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return rotation().Inverse() * d; }

    void LookAt(const Vector3& worldPoint, const Vector3& up = Vector3::up());
    void LookAt(const Transform& target, const Vector3& up = Vector3::up()) {
        LookAt(target.position(), up);
    }
    void Translate(const Vector3& d, bool worldSpace = false);
    void Rotate(const Vector3& euler, bool worldSpace = false);
    void Rotate(const Vector3& axis, float degrees, bool worldSpace = false);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);

    Transform* parent() const { return parent_; }
    // Re-parents; keeps the world pose when worldPositionStays (as moving it in an editor would).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    // Links into a detached tree being built: no pose change, no activation.
    void SetParentDetached(Transform* parent);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_[i]; }
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int i);
    void SetAsLastSibling() { SetSiblingIndex(int(1e9)); }
    bool IsChildOf(const Transform& other) const;
    // A descendant by name or by path of names ("Panel/OK"); inactive children included.
    Transform* Find(std::string_view path) const;

    // Bumped on every change of this transform or one of its parents (physics reads it to know
    // when a body was moved by hand).
    uint64_t version() const { return parent_ ? ComposedVersion() : ownVersion_; }

    // Watched transforms are those of static colliders and every transform above one (physics
    // watches them as it builds a static collider; a watched transform re-parented watches its
    // new parents). Any change of a watched transform counts here, so while the count stands
    // still no static collider has moved, and the physics sync need not walk up hundreds of
    // unmoving hierarchies every step to find that out. (A count, not a notice: the transforms
    // stay plain values and a change costs one more increment.)
    void Watch() {
        for (Transform* t = this; t && !t->watched_; t = t->parent_) t->watched_ = true;
    }
    static uint64_t watchedChanges() { return watchedChanges_; }

  private:
    friend class GameObject;
    friend class Engine;
    void Touch() {
        ++ownVersion_;
        if (watched_) ++watchedChanges_;
    }
    Vector3 ComposedPosition() const;
    Quaternion ComposedRotation() const;
    Vector3 ComposedScale() const;
    uint64_t ComposedVersion() const;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint64_t ownVersion_ = 0;
    bool watched_ = false;  // its parents are watched too
    inline static uint64_t watchedChanges_ = 0;
};

}  // namespace convoy
