#pragma once
// Materials: how a surface looks. Shared materials are named and live for the whole run
// (assets/materials.json, or defined in code); changing a shared material's colour recolours
// every renderer that uses it. A renderer can also take its own copy (MeshRenderer::material()).
//
// assets/materials.json: { "Road": {"color": [0.2, 0.2, 0.22, 1]},
//                          "StopZone": {"color": [0, 1, 0, 0.35], "transparent": true, "unlit":
//                          true},
//                          "Brick": {"color": "#a0523c", "texture": "Brick", "tiling": 1.2} }
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/graphics/surface_texture.h"

namespace convoy {

struct Material {
    std::string name;
    Color color = Color::white();
    Color emission = Color::black();                // added regardless of light
    bool unlit = false;                             // colour as is, no lighting, no fog
    bool transparent = false;                       // alpha-blended, drawn after opaque surfaces
    float smoothness = 0.2f;                        // strength of the specular highlight
    SurfaceTexture texture = SurfaceTexture::None;  // the pattern over the colour
    float tiling = 2;                               // metres of surface one repeat covers
};

struct Materials {
    // The shared material of that name (loading assets/materials.json on first use), or nullptr
    // with one log line per unknown name.
    static Material* Get(std::string_view name);
    // Adds or replaces a shared material.
    static Material* Define(const Material& m);
    static bool Has(std::string_view name);
    // Reads a materials file; false with a message naming the file and the entry.
    static bool LoadFile(const std::string& path, std::string* error);
    // Forgets every shared material (tests); the file is read again on the next Get.
    static void Reset();
    static std::vector<std::string> Names();
};

}  // namespace convoy
