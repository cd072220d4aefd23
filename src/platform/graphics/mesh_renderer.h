#pragma once
// Draws one procedural shape at its object's transform. Shapes are unit-sized (a 1 x 1 x 1 box,
// a sphere of diameter 1, a capsule 1 wide and 2 tall, a 10 x 10 plane, an arrow pointing +Z, a
// roof-shaped prism, a faceted blob), then scaled by `size` and moved by `offset` in the
// object's local space.
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/field_types.h"
#include "platform/core/math.h"
#include "platform/graphics/material.h"

namespace convoy {

enum class PrimitiveMesh { Box, Sphere, Capsule, Cylinder, Plane, Cone, Arrow, Quad, Prism, Blob };
constexpr int kPrimitiveMeshCount = int(PrimitiveMesh::Blob) + 1;

class MeshRenderer : public Behaviour {
  public:
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    Vector3 size = Vector3::one();
    Vector3 offset = Vector3::zero();
    Vector3 rotationOffset = Vector3::zero();  // Euler degrees applied before `size`
    std::string materialName;
    Color color = Color::white();  // inline look
    bool unlit = false;
    bool transparent = false;
    bool castShadows = true;

    // The shared material (nullptr when the renderer uses its inline look or the name is unknown).
    Material* sharedMaterial() const;
    // This renderer's own material, made on first use from the shared or inline look; changing it
    // changes this renderer only.
    Material& material();
    bool hasOwnMaterial() const { return own_ != nullptr; }
    // What the renderer draws with now: its own copy, else the shared material, else the inline
    // look.
    Material Effective() const;
    // Sets this renderer's colour (its own copy).
    void SetColor(const Color& c) { material().color = c; }

  private:
    std::shared_ptr<Material> own_;
};

}  // namespace convoy

CONVOY_ENUM(convoy::PrimitiveMesh, "Box", "Sphere", "Capsule", "Cylinder", "Plane", "Cone", "Arrow",
            "Quad", "Prism", "Blob");
