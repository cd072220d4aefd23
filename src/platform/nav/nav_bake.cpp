// Baked navigation meshes: the key of a geometry, and the files that keep a built mesh.
//
// A bake file, in the machine's own byte order:
//   "CVYNAVM\0"            8 bytes
//   format version         uint32
//   agent kind             uint32
//   key                    uint64  (GeometryKey of what it was built from)
//   size of the tile data  uint64
//   hash of the tile data  uint64
//   the tile data          (Detour's own layout, as dtCreateNavMeshData made it)
// A reader takes a file only when every one of these agrees; Detour checks the tile's own
// header once more when it loads it.
#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/nav/nav_geometry.h"

#ifndef CONVOY_NAV_BUILD_HASH
#define CONVOY_NAV_BUILD_HASH "unversioned"
#endif

namespace convoy::nav {

namespace {

constexpr char kMagic[8] = {'C', 'V', 'Y', 'N', 'A', 'V', 'M', '\0'};
constexpr uint32_t kFormat = 1;
// Files larger than this are not meshes of ours.
constexpr uint64_t kMaxTileBytes = 512ull << 20;

struct Header {
    char magic[8];
    uint32_t format;
    uint32_t kind;
    uint64_t key;
    uint64_t size;
    uint64_t hash;
};
static_assert(sizeof(Header) == 40);

// FNV-1a, 64 bits.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    void F(float v) {
        if (v == 0.0f) v = 0.0f;  // -0 and +0 build the same mesh
        Bytes(&v, sizeof v);
    }
    void U(uint64_t v) { Bytes(&v, sizeof v); }
    void V(const Vector3& v) {
        F(v.x);
        F(v.y);
        F(v.z);
    }
};

uint64_t HashOf(const unsigned char* data, size_t n) {
    Hasher h;
    h.Bytes(data, n);
    return h.h;
}

const char* KindName(NavAgentKind kind) {
    return kind == NavAgentKind::People ? "people" : "cars";
}

}  // namespace

uint64_t GeometryKey(const Geometry& g, const NavMeshBuildSettings& s, NavAgentKind kind) {
    Hasher h;
    // What the build is: this file format, Detour's data version and the build code itself
    // (the hash of its source, given by the build system), so that a changed build never
    // takes a mesh an older one made.
    h.U(kFormat);
    h.U(DT_NAVMESH_VERSION);
    h.Bytes(CONVOY_NAV_BUILD_HASH, std::strlen(CONVOY_NAV_BUILD_HASH));
    h.U(uint64_t(kind));
    for (float f : {s.agentRadius, s.agentHeight, s.agentClimb, s.maxSlope, s.cellSize,
                    s.cellHeight, s.wallMargin, s.wallMarginCost})
        h.F(f);
    h.U(g.boxes.size());
    for (const Box& b : g.boxes) {
        h.V(b.center);
        h.F(b.rotation.x);
        h.F(b.rotation.y);
        h.F(b.rotation.z);
        h.F(b.rotation.w);
        h.V(b.half);
        h.U(b.walkableTop ? 1 : 0);
    }
    h.U(g.vertices.size());
    for (const Vector3& v : g.vertices) h.V(v);
    h.U(g.triangles.size());
    for (int i : g.triangles) h.U(uint64_t(int64_t(i)));
    return h.h;
}

std::string BakeFileName(const std::string& scene, NavAgentKind kind, uint64_t key) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(key));
    return scene + "-" + KindName(kind) + "-" + hex + ".nav";
}

bool WriteBake(const std::string& path, NavAgentKind kind, uint64_t key, const dtNavMesh& mesh,
               std::string* error) {
    const dtMeshTile* tile = nullptr;
    for (int t = 0; t < mesh.getMaxTiles() && !tile; ++t)
        if (const dtMeshTile* c = mesh.getTile(t); c && c->header && c->data) tile = c;
    if (!tile || tile->dataSize <= 0) {
        *error = "the mesh has no tile";
        return false;
    }
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.format = kFormat;
    h.kind = uint32_t(kind);
    h.key = key;
    h.size = uint64_t(tile->dataSize);
    h.hash = HashOf(tile->data, size_t(tile->dataSize));

    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // Several runs may write the same bake at once: each writes a file of its own and renames it
    // into place, so a reader sees one whole file or none.
    std::random_device rd;
    const fs::path temp = target.string() + ".part" + std::to_string(rd());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(tile->data), tile->dataSize);
        out.close();
        if (!out) {
            fs::remove(temp, ec);
            *error = "cannot write " + temp.string();
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        *error = "cannot write " + path + ": " + ec.message();
        return false;
    }
    return true;
}

dtNavMesh* ReadBake(const std::string& path, NavAgentKind kind, uint64_t key, std::string* why) {
    why->clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    Header h{};
    in.read(reinterpret_cast<char*>(&h), sizeof h);
    if (!in || std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) {
        *why = "not a navigation mesh file";
        return nullptr;
    }
    if (h.format != kFormat) {
        *why = "written in format " + std::to_string(h.format) + ", not " + std::to_string(kFormat);
        return nullptr;
    }
    if (h.kind != uint32_t(kind) || h.key != key) {
        *why = "built from other geometry";
        return nullptr;
    }
    if (h.size == 0 || h.size > kMaxTileBytes) {
        *why = "its mesh size is out of range";
        return nullptr;
    }
    auto* data = static_cast<unsigned char*>(dtAlloc(int(h.size), DT_ALLOC_PERM));
    if (!data) {
        *why = "out of memory";
        return nullptr;
    }
    in.read(reinterpret_cast<char*>(data), std::streamsize(h.size));
    if (!in || in.peek() != std::char_traits<char>::eof()) {
        dtFree(data);
        *why = in ? "longer than its header says" : "cut short";
        return nullptr;
    }
    if (HashOf(data, size_t(h.size)) != h.hash) {
        dtFree(data);
        *why = "damaged (its contents do not match their hash)";
        return nullptr;
    }
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(data, int(h.size), DT_TILE_FREE_DATA))) {
        // init takes the data only when it succeeds.
        dtFree(data);
        dtFreeNavMesh(mesh);
        *why = "Detour refused its mesh data";
        return nullptr;
    }
    return mesh;
}

}  // namespace convoy::nav
