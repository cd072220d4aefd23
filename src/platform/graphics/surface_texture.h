#pragma once
// The surface patterns a material can carry (grass, asphalt, brick, ...), made here in code: no
// image files. Each is a square, seamlessly repeating picture whose colours multiply the
// material's colour, so one brick pattern serves red, yellow and grey bricks alike; its average
// is a neutral mid grey (0.5, drawn as 1), so a patterned surface keeps its material's colour on
// the whole. A surface is patterned in its object's own metres: one repeat covers `tiling`
// metres of it, whatever the object's size.
#include <cstdint>
#include <vector>

#include "platform/core/field_types.h"

namespace convoy {

enum class SurfaceTexture {
    None,
    Grass,
    Asphalt,
    Concrete,
    Brick,
    Plaster,
    Planks,
    Corrugated,
    Sandbag,
    RoofTiles,
    Dirt,
    Foliage,
    Bark,
    Canvas,
    Gravel,
};
constexpr int kSurfaceTextureCount = int(SurfaceTexture::Gravel) + 1;

struct TextureImage {
    int size = 0;               // width and height in pixels
    std::vector<uint8_t> rgba;  // rows from the top, 4 bytes a pixel
};

// The pattern `kind` at `size` x `size` pixels (a power of two); the same every call. None is
// flat mid grey.
TextureImage MakeSurfaceTexture(SurfaceTexture kind, int size);
// The sky's clouds: their shade in the red, green and blue channels, their density in alpha
// (a soft noise around the middle), repeating like the surface patterns. How dense counts as
// cloud is the sky's cover (RenderSettings::cloudCover).
TextureImage MakeCloudTexture(int size);

}  // namespace convoy

CONVOY_ENUM(convoy::SurfaceTexture, "None", "Grass", "Asphalt", "Concrete", "Brick", "Plaster",
            "Planks", "Corrugated", "Sandbag", "RoofTiles", "Dirt", "Foliage", "Bark", "Canvas",
            "Gravel");
