#include "platform/graphics/mesh_renderer.h"

#include "platform/core/registry.h"

namespace convoy {

CONVOY_COMPONENT(MeshRenderer) {
    t.field("mesh", &MeshRenderer::mesh,
            "shape: Box (1x1x1), Sphere (diameter 1), Capsule (1 wide, 2 tall), Cylinder (1 wide, "
            "2 tall), "
            "Plane (10x10, facing up), Cone (1 wide, 1 tall, tip up), Arrow (1 long, pointing +Z), "
            "Quad (1x1 facing -Z), Prism (1x1x1, a roof: ridge along Z at the top, sloping to both "
            "sides), Blob (a faceted lump about 1 across: bushes, tree crowns, rocks, hills)");
    t.field("size", &MeshRenderer::size, "scale of the shape in the object's local space");
    t.field("offset", &MeshRenderer::offset, "position of the shape in the object's local space");
    t.field("rotationOffset", &MeshRenderer::rotationOffset,
            "rotation of the shape (Euler degrees) in local space");
    t.field("material", &MeshRenderer::materialName,
            "shared material name (assets/materials.json); empty: inline look");
    t.field("color", &MeshRenderer::color, "inline colour, when no material is named");
    t.field("unlit", &MeshRenderer::unlit, "inline look: no lighting or fog");
    t.field("transparent", &MeshRenderer::transparent,
            "inline look: alpha-blended by the colour's alpha");
    t.field("castShadows", &MeshRenderer::castShadows,
            "throws a shadow in the sun (see-through and unlit shapes never do)");
}

Material* MeshRenderer::sharedMaterial() const {
    return materialName.empty() ? nullptr : Materials::Get(materialName);
}

// Returns a copy, so editing the result changes no renderer. An unknown material name falls
// through to the inline look.
Material MeshRenderer::Effective() const {
    if (own_) return *own_;
    if (Material* m = sharedMaterial()) return *m;
    // Emission and smoothness have no inline field and keep the Material defaults.
    Material m;
    m.color = color;
    m.unlit = unlit;
    m.transparent = transparent;
    return m;
}

Material& MeshRenderer::material() {
    // Copies the look once, as it is now; later changes to the shared material no longer reach
    // this renderer.
    if (!own_) {
        own_ = std::make_shared<Material>(Effective());
        own_->name += " (Instance)";
    }
    return *own_;
}

}  // namespace convoy
