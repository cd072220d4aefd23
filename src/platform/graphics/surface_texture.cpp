#include "platform/graphics/surface_texture.h"

#include <algorithm>
#include <cmath>

#include "platform/core/math.h"

namespace convoy {

namespace {

struct Rgb {
    float r, g, b;
};
Rgb Grey(float v) {
    return {v, v, v};
}

uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}
// 0..1 from a lattice point.
float Rand(int x, int y, uint32_t seed) {
    return float(Hash(x, y, seed) & 0xffffff) / float(0xffffff);
}
int Wrap(int i, int period) {
    return ((i % period) + period) % period;
}
float Smooth(float t) {
    return t * t * (3 - 2 * t);
}

// Smooth value noise over [0, 1) x [0, 1) with `period` lattice cells a side, repeating at 1.
float Noise(float u, float v, int period, uint32_t seed) {
    float x = u * float(period), y = v * float(period);
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = Smooth(x - float(x0)), fy = Smooth(y - float(y0));
    auto at = [&](int i, int j) { return Rand(Wrap(i, period), Wrap(j, period), seed); };
    float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;
}
// Noise with periods `u` and `v` cells (streaks along the longer cells).
float Noise2(float u, float v, int pu, int pv, uint32_t seed) {
    float x = u * float(pu), y = v * float(pv);
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = Smooth(x - float(x0)), fy = Smooth(y - float(y0));
    auto at = [&](int i, int j) { return Rand(Wrap(i, pu), Wrap(j, pv), seed); };
    float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;
}
// Sum of octaves, 0..1 around 0.5.
float Fbm(float u, float v, int period, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * Noise(u, v, period << o, seed + uint32_t(o) * 101u);
        total += amp;
        amp *= 0.5f;
    }
    return sum / total;
}

// Rows of blocks laid in a bond (bricks, sandbags, roof tiles): which block (u, v) is in and
// where inside it (0..1 each way).
struct Cell {
    int col, row;
    float x, y;
};
Cell Bond(float u, float v, int columns, int rows, float shift) {
    float y = v * float(rows);
    int row = int(std::floor(y));
    float x = u * float(columns) + (row % 2 ? shift : 0.0f);
    int col = int(std::floor(x));
    return {Wrap(col, columns), row, x - float(col), y - float(row)};
}
// 0 at a block's edge rising to 1 at `width` (in block units) inside it.
float Inset(const Cell& c, float wx, float wy) {
    float ex = std::min(c.x, 1 - c.x) / wx, ey = std::min(c.y, 1 - c.y) / wy;
    return Mathf::Clamp01(std::min(ex, ey));
}

Rgb Pattern(SurfaceTexture kind, float u, float v) {
    switch (kind) {
        case SurfaceTexture::None:
            return Grey(1);
        case SurfaceTexture::Grass: {
            float patches = Fbm(u, v, 3, 3, 11);
            float blades = Noise2(u, v, 96, 48, 12);
            float m = 0.8f + 0.4f * Fbm(u, v, 8, 4, 13) + 0.22f * (blades - 0.5f);
            float dry = Mathf::Clamp01((patches - 0.5f) * 2.5f);
            // Drier patches are lighter and a touch yellower, still green.
            return {m * (1 + 0.12f * dry), m * (1 + 0.08f * dry), m * (1 - 0.04f * dry)};
        }
        case SurfaceTexture::Asphalt: {
            float grain = Rand(int(u * 256), int(v * 256), 21);
            float m = 0.9f + 0.16f * Fbm(u, v, 4, 4, 22) + 0.14f * (grain - 0.5f);
            if (grain > 0.985f) m += 0.35f;  // a light stone in the tar
            return Grey(m);
        }
        case SurfaceTexture::Concrete: {
            float m = 0.92f + 0.12f * Fbm(u, v, 4, 5, 31) +
                      0.05f * (Rand(int(u * 128), int(v * 128), 32) - 0.5f);
            float seam = std::min({u, 1 - u, v, 1 - v});
            if (seam < 0.008f) m *= 0.72f;  // the joint between two slabs
            return Grey(m);
        }
        case SurfaceTexture::Brick: {
            Cell c = Bond(u, v, 3, 10, 0.5f);
            float edge = Inset(c, 0.05f, 0.12f);
            float tint = Rand(c.col, c.row, 41);
            float m = 0.85f + 0.22f * tint + 0.08f * (Noise(u, v, 64, 42) - 0.5f);
            Rgb brick{m * (1.02f + 0.06f * tint), m, m * (0.97f - 0.05f * tint)};
            Rgb mortar = Grey(1.3f + 0.08f * Noise(u, v, 32, 43));
            float t = Smooth(edge);
            return {mortar.r + (brick.r - mortar.r) * t, mortar.g + (brick.g - mortar.g) * t,
                    mortar.b + (brick.b - mortar.b) * t};
        }
        case SurfaceTexture::Plaster:
            return Grey(0.88f + 0.2f * Fbm(u, v, 4, 5, 51) +
                        0.04f * (Rand(int(u * 256), int(v * 256), 52) - 0.5f));
        case SurfaceTexture::Planks: {
            const int boards = 6;
            float x = u * float(boards);
            int board = int(std::floor(x));
            float across = x - float(board);
            float grain = Noise2(u, v, 96, 3, 61 + uint32_t(board));
            float m = 0.85f + 0.2f * Rand(board, 0, 62) + 0.2f * (grain - 0.5f);
            if (across < 0.05f || across > 0.95f) m *= 0.55f;  // the gap between two boards
            return {m * 1.02f, m, m * 0.96f};
        }
        case SurfaceTexture::Corrugated: {
            float ridge = std::sin(u * 2 * Mathf::PI * 12);
            float rust = Mathf::Clamp01((Fbm(u, v, 4, 4, 71) - 0.55f) * 3);
            float m = 1 + 0.2f * ridge + 0.06f * (Noise2(u, v, 8, 64, 72) - 0.5f);
            return {m * (1 + 0.25f * rust), m * (1 - 0.05f * rust), m * (1 - 0.3f * rust)};
        }
        case SurfaceTexture::Sandbag: {
            Cell c = Bond(u, v, 2, 4, 0.5f);
            float dx = (c.x - 0.5f) * 2, dy = (c.y - 0.5f) * 2;
            float bulge = 1 - Mathf::Clamp01(dx * dx * dx * dx + dy * dy);
            float m = 0.55f + 0.55f * std::sqrt(bulge) + 0.1f * (Rand(c.col, c.row, 81) - 0.5f) +
                      0.08f * (Noise(u, v, 128, 82) - 0.5f);
            return {m, m * 0.98f, m * 0.93f};
        }
        case SurfaceTexture::RoofTiles: {
            Cell c = Bond(u, v, 6, 8, 0.5f);
            // Each row lies over the one below it: light at its lower edge, in shade at the top.
            float lap = 0.7f + 0.45f * c.y;
            float m = lap * (0.9f + 0.2f * Rand(c.col, c.row, 91)) *
                      (c.x < 0.04f || c.x > 0.96f ? 0.7f : 1.0f);
            return {m * 1.02f, m, m * 0.98f};
        }
        case SurfaceTexture::Dirt: {
            float m = 0.75f + 0.5f * Fbm(u, v, 4, 5, 101);
            float stone = Rand(int(u * 96), int(v * 96), 102);
            if (stone > 0.96f) m *= 1.25f;
            return {m * 1.03f, m, m * 0.95f};
        }
        case SurfaceTexture::Foliage: {
            float clumps = Fbm(u, v, 8, 3, 111);
            float leaves = Rand(int(u * 128), int(v * 128), 112);
            float m = 0.6f + 0.8f * Smooth(Mathf::Clamp01((clumps - 0.3f) * 2.2f)) +
                      0.15f * (leaves - 0.5f);
            return {m * 0.96f, m * 1.02f, m * 0.94f};
        }
        case SurfaceTexture::Bark: {
            float streak = Noise2(u, v, 24, 3, 121);
            float m = 0.7f + 0.55f * streak + 0.1f * (Noise2(u, v, 64, 8, 122) - 0.5f);
            return Grey(m);
        }
        case SurfaceTexture::Canvas: {
            float weave = std::sin(u * 2 * Mathf::PI * 64) * std::sin(v * 2 * Mathf::PI * 64);
            return Grey(0.95f + 0.06f * weave + 0.12f * (Fbm(u, v, 4, 3, 131) - 0.5f));
        }
        case SurfaceTexture::Gravel: {
            const int cells = 24;
            float x = u * cells, y = v * cells;
            int cx = int(std::floor(x)), cy = int(std::floor(y));
            // The nearest stone's centre among the cell and its neighbours.
            float best = 9, shade = 1;
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i) {
                    int gx = Wrap(cx + i, cells), gy = Wrap(cy + j, cells);
                    float px = float(cx + i) + Rand(gx, gy, 141),
                          py = float(cy + j) + Rand(gx, gy, 142);
                    float d = (x - px) * (x - px) + (y - py) * (y - py);
                    if (d < best) best = d, shade = 0.75f + 0.5f * Rand(gx, gy, 143);
                }
            return Grey(shade * (1.1f - 0.45f * std::min(1.0f, best)));
        }
    }
    return Grey(1);
}

uint8_t Byte(float v) {
    return uint8_t(std::clamp(std::lround(v * 255.0f), 0l, 255l));
}

}  // namespace

TextureImage MakeSurfaceTexture(SurfaceTexture kind, int size) {
    TextureImage img;
    img.size = std::max(1, size);
    const size_t n = size_t(img.size) * size_t(img.size);
    std::vector<Rgb> px(n);
    double sum = 0;
    for (int y = 0; y < img.size; ++y)
        for (int x = 0; x < img.size; ++x) {
            Rgb c = Pattern(kind, (float(x) + 0.5f) / float(img.size),
                            (float(y) + 0.5f) / float(img.size));
            px[size_t(y) * size_t(img.size) + size_t(x)] = c;
            sum += 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
        }
    // Scaled so that the whole averages exactly the neutral grey.
    const float norm = sum > 0 ? float(double(n) / sum) * 0.5f : 0.5f;
    img.rgba.resize(n * 4);
    for (size_t i = 0; i < n; ++i) {
        img.rgba[i * 4 + 0] = Byte(px[i].r * norm);
        img.rgba[i * 4 + 1] = Byte(px[i].g * norm);
        img.rgba[i * 4 + 2] = Byte(px[i].b * norm);
        img.rgba[i * 4 + 3] = 255;
    }
    return img;
}

TextureImage MakeCloudTexture(int size) {
    TextureImage img;
    img.size = std::max(1, size);
    img.rgba.resize(size_t(img.size) * size_t(img.size) * 4);
    for (int y = 0; y < img.size; ++y)
        for (int x = 0; x < img.size; ++x) {
            float u = (float(x) + 0.5f) / float(img.size), v = (float(y) + 0.5f) / float(img.size);
            float f = Fbm(u, v, 4, 5, 151);
            uint8_t* p = &img.rgba[(size_t(y) * size_t(img.size) + size_t(x)) * 4];
            // Thick cloud is a little grey underneath; the fringes are white.
            p[0] = p[1] = p[2] = Byte(Mathf::Clamp01(1.25f - 0.5f * f));
            p[3] = Byte(f);
        }
    return img;
}

}  // namespace convoy
