// Building a navigation mesh with Recast: rasterise the static geometry into a voxel height
// field, keep the spans an agent can stand on, erode them by the agent's radius, partition them
// into regions and polygons, and hand the polygons to Detour as a single-tile mesh.
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

#include "platform/nav/nav_geometry.h"

namespace convoy::nav {

namespace {

// Cells of the largest grid built at the settings' own resolution.
constexpr float kMaxCells = 1.0e6f;

// Keeps Recast's error messages (the build runs with logging off otherwise).
class BuildContext : public rcContext {
  public:
    BuildContext() : rcContext(false) { enableLog(true); }
    std::string errors;

  protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category != RC_LOG_ERROR) return;
        if (!errors.empty()) errors += "; ";
        errors.append(msg, size_t(len));
    }
};

struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// A box whose up axis stays within a few degrees of the world's is rasterised as a solid column
// of voxels (so that nothing inside it or under it is walkable); any other box as its faces.
bool IsUpright(const Box& b) {
    return (b.rotation * Vector3::up()).y > 0.999f;
}

void BoxCorners(const Box& b, Vector3 out[8]) {
    for (int i = 0; i < 8; ++i) {
        Vector3 local{(i & 1) ? b.half.x : -b.half.x, (i & 2) ? b.half.y : -b.half.y,
                      (i & 4) ? b.half.z : -b.half.z};
        out[i] = b.center + b.rotation * local;
    }
}

// Does the cell square [x0,x1]x[z0,z1] overlap the box footprint (a rectangle turned about y)?
// Separating axes: the world axes (the rectangle's extent) and the rectangle's own two axes.
struct Footprint {
    float cx, cz, ax, az, bx, bz, ha, hb;  // centre, unit axes a and b, half lengths
    float minx, maxx, minz, maxz;
    bool Overlaps(float x0, float x1, float z0, float z1) const {
        const float hx = 0.5f * (x1 - x0), hz = 0.5f * (z1 - z0);
        const float px = 0.5f * (x0 + x1) - cx, pz = 0.5f * (z0 + z1) - cz;
        // Axis a: project the cell half-extent and the offset.
        float ra = hx * std::fabs(ax) + hz * std::fabs(az);
        if (std::fabs(px * ax + pz * az) > ha + ra) return false;
        float rb = hx * std::fabs(bx) + hz * std::fabs(bz);
        if (std::fabs(px * bx + pz * bz) > hb + rb) return false;
        return !(maxx < x0 || minx > x1 || maxz < z0 || minz > z1);
    }
};

void AddSolidBox(rcContext* ctx, rcHeightfield& hf, const Box& b, int mergeThreshold) {
    Vector3 ax = b.rotation * Vector3::right(), az = b.rotation * Vector3::forward();
    Footprint f{};
    f.cx = b.center.x;
    f.cz = b.center.z;
    Vector3 a = Vector3(ax.x, 0, ax.z).normalized(), c = Vector3(az.x, 0, az.z).normalized();
    f.ax = a.x;
    f.az = a.z;
    f.bx = c.x;
    f.bz = c.z;
    f.ha = b.half.x;
    f.hb = b.half.z;
    float ex = std::fabs(a.x) * f.ha + std::fabs(c.x) * f.hb;
    float ez = std::fabs(a.z) * f.ha + std::fabs(c.z) * f.hb;
    f.minx = f.cx - ex;
    f.maxx = f.cx + ex;
    f.minz = f.cz - ez;
    f.maxz = f.cz + ez;

    const float cs = hf.cs, ich = 1.0f / hf.ch;
    const int x0 = std::max(0, int(std::floor((f.minx - hf.bmin[0]) / cs)));
    const int x1 = std::min(hf.width - 1, int(std::floor((f.maxx - hf.bmin[0]) / cs)));
    const int z0 = std::max(0, int(std::floor((f.minz - hf.bmin[2]) / cs)));
    const int z1 = std::min(hf.height - 1, int(std::floor((f.maxz - hf.bmin[2]) / cs)));
    const float bottom = b.center.y - std::fabs(b.half.y) - hf.bmin[1];
    const float top = b.center.y + std::fabs(b.half.y) - hf.bmin[1];
    const int smin = std::clamp(int(std::floor(bottom * ich)), 0, RC_SPAN_MAX_HEIGHT);
    const int smax = std::clamp(int(std::ceil(top * ich)), smin + 1, RC_SPAN_MAX_HEIGHT);
    const unsigned char area = b.walkableTop ? RC_WALKABLE_AREA : RC_NULL_AREA;
    for (int z = z0; z <= z1; ++z) {
        const float cz0 = hf.bmin[2] + float(z) * cs;
        for (int x = x0; x <= x1; ++x) {
            const float cx0 = hf.bmin[0] + float(x) * cs;
            if (!f.Overlaps(cx0, cx0 + cs, cz0, cz0 + cs)) continue;
            rcAddSpan(ctx, hf, x, z, (unsigned short)smin, (unsigned short)smax, area,
                      mergeThreshold);
        }
    }
}

void AppendBoxFaces(const Box& b, std::vector<float>& verts, std::vector<int>& tris,
                    std::vector<unsigned char>& solidOnly) {
    Vector3 c[8];
    BoxCorners(b, c);
    const int base = int(verts.size() / 3);
    for (auto& v : c) {
        verts.push_back(v.x);
        verts.push_back(v.y);
        verts.push_back(v.z);
    }
    static const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                    {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (auto& q : faces) {
        tris.insert(tris.end(),
                    {base + q[0], base + q[1], base + q[2], base + q[0], base + q[2], base + q[3]});
        solidOnly.push_back(b.walkableTop ? 0 : 1);
        solidOnly.push_back(b.walkableTop ? 0 : 1);
    }
}

// Walkable when the face is flat enough, whichever way round its corners are listed (meshes
// from different sources disagree on winding).
unsigned char AreaOf(const float* v0, const float* v1, const float* v2, float cosSlope) {
    float e0[3] = {v1[0] - v0[0], v1[1] - v0[1], v1[2] - v0[2]};
    float e1[3] = {v2[0] - v0[0], v2[1] - v0[1], v2[2] - v0[2]};
    float n[3] = {e0[1] * e1[2] - e0[2] * e1[1], e0[2] * e1[0] - e0[0] * e1[2],
                  e0[0] * e1[1] - e0[1] * e1[0]};
    float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (len <= 1e-12f) return RC_NULL_AREA;
    return std::fabs(n[1] / len) >= cosSlope ? RC_WALKABLE_AREA : RC_NULL_AREA;
}

}  // namespace

BuildResult BuildMesh(const Geometry& g, const NavMeshBuildSettings& s, NavAgentKind) {
    BuildResult result;
    if (g.empty()) {
        result.error = "no static geometry";
        return result;
    }
    BuildContext ctx;

    // Triangles: the meshes, then the faces of tilted boxes.
    std::vector<float> verts;
    verts.reserve(g.vertices.size() * 3);
    for (const Vector3& v : g.vertices) {
        verts.push_back(v.x);
        verts.push_back(v.y);
        verts.push_back(v.z);
    }
    std::vector<int> tris = g.triangles;
    std::vector<unsigned char> noWalk(tris.size() / 3, 0);
    for (const Box& b : g.boxes)
        if (!IsUpright(b)) AppendBoxFaces(b, verts, tris, noWalk);

    // Bounds of everything.
    float bmin[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, bmax[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    auto grow = [&](const Vector3& p) {
        for (int i = 0; i < 3; ++i) {
            bmin[i] = std::min(bmin[i], p[i]);
            bmax[i] = std::max(bmax[i], p[i]);
        }
    };
    for (size_t i = 0; i + 2 < verts.size(); i += 3) grow({verts[i], verts[i + 1], verts[i + 2]});
    for (const Box& b : g.boxes) {
        Vector3 c[8];
        BoxCorners(b, c);
        for (auto& p : c) grow(p);
    }
    bmax[1] += s.agentHeight;  // head room above the highest floor
    // A floor's voxel ends on the next cell boundary above it; starting the grid just under a
    // cell below the lowest floor puts that floor (the ground, mostly) at its true height.
    bmin[1] -= std::max(0.01f, s.cellHeight) * 0.99f;

    rcConfig cfg{};
    cfg.cs = std::max(0.01f, s.cellSize);
    // Big scenes get coarser cells, so that a build stays within a few hundred milliseconds.
    const float area = (bmax[0] - bmin[0]) * (bmax[2] - bmin[2]);
    const bool coarsened = area / (cfg.cs * cfg.cs) > kMaxCells;
    if (coarsened) cfg.cs = std::sqrt(area / kMaxCells);
    cfg.ch = std::max(0.01f, s.cellHeight);
    cfg.walkableSlopeAngle = s.maxSlope;
    cfg.walkableHeight = std::max(3, int(std::ceil(s.agentHeight / cfg.ch)));
    cfg.walkableClimb = std::max(0, int(std::floor(s.agentClimb / cfg.ch)));
    // The clearance kept from walls: the radius in whole cells, rounded up at the chosen
    // resolution, to the nearest cell on coarsened grids (at most half a cell short).
    const float radiusCells = s.agentRadius / cfg.cs;
    cfg.walkableRadius = s.agentRadius <= 0 ? 0
                         : coarsened        ? std::max(1, int(std::lround(radiusCells)))
                                            : int(std::ceil(radiusCells - 1e-3f));
    cfg.maxEdgeLen = int(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Merging triangles into bigger polygons costs ever more on long contours, and the margin
    // bands along every wall make many: a mesh with a margin stays triangles.
    cfg.maxVertsPerPoly = s.wallMargin > 0 ? 3 : 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch * 1.0f;
    for (int i = 0; i < 3; ++i) {
        cfg.bmin[i] = bmin[i];
        cfg.bmax[i] = bmax[i];
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width <= 0 || cfg.height <= 0 || double(cfg.width) * cfg.height > 64e6) {
        result.error = "the scene's geometry spans " + std::to_string(cfg.width) + " x " +
                       std::to_string(cfg.height) + " cells, too large to build";
        return result;
    }

    std::unique_ptr<rcHeightfield, HeightfieldDeleter> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                                    cfg.ch)) {
        result.error = "out of memory for the height field";
        return result;
    }
    const float cosSlope = std::cos(s.maxSlope * Mathf::Deg2Rad);
    const int ntris = int(tris.size() / 3);
    std::vector<unsigned char> areas(size_t(ntris), RC_NULL_AREA);
    for (int i = 0; i < ntris; ++i)
        if (!noWalk[size_t(i)])
            areas[size_t(i)] =
                AreaOf(&verts[size_t(tris[3 * i]) * 3], &verts[size_t(tris[3 * i + 1]) * 3],
                       &verts[size_t(tris[3 * i + 2]) * 3], cosSlope);
    // Order matters where spans merge: the later, higher span decides the area, so ground goes
    // in first, then solid ground boxes, then boxes that are cut out.
    if (ntris > 0 && !rcRasterizeTriangles(&ctx, verts.data(), int(verts.size() / 3), tris.data(),
                                           areas.data(), ntris, *hf, cfg.walkableClimb)) {
        result.error = "rasterising failed: " + ctx.errors;
        return result;
    }
    for (int pass = 0; pass < 2; ++pass)
        for (const Box& b : g.boxes)
            if (IsUpright(b) && b.walkableTop == (pass == 0))
                AddSolidBox(&ctx, *hf, b, cfg.walkableClimb);

    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) {
        result.error = "compacting the height field failed: " + ctx.errors;
        return result;
    }
    hf.reset();
    if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        result.error = "eroding failed: " + ctx.errors;
        return result;
    }
    if (s.wallMargin > 0) {
        // The distance field counts about two per cell from the nearest boundary.
        if (!rcBuildDistanceField(&ctx, *chf)) {
            result.error = "measuring distances failed: " + ctx.errors;
            return result;
        }
        const int near = int(std::ceil(2.0f * s.wallMargin / cfg.cs));
        for (int i = 0; i < chf->spanCount; ++i)
            if (chf->areas[i] == RC_WALKABLE_AREA && int(chf->dist[i]) < near)
                chf->areas[i] = kMarginArea;
    }
    if (chf->spanCount == 0) {
        result.error = "nothing is walkable";
        return result;
    }
    // Monotone partitioning: a fraction of the watershed's cost on big grids, and the funnel
    // makes straight paths over its long polygons all the same.
    if (!rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        result.error = "building regions failed: " + ctx.errors;
        return result;
    }
    std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        result.error = "tracing contours failed: " + ctx.errors;
        return result;
    }
    std::unique_ptr<rcPolyMesh, PolyDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        result.error = "building polygons failed: " + ctx.errors;
        return result;
    }
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *dmesh)) {
        result.error = "building the detail mesh failed: " + ctx.errors;
        return result;
    }
    chf.reset();
    cset.reset();
    if (pmesh->npolys == 0) {
        result.error = "nothing is walkable";
        return result;
    }
    if (pmesh->nverts >= 0xffff) {
        result.error = "the mesh has too many vertices (" + std::to_string(pmesh->nverts) + ")";
        return result;
    }
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] != RC_NULL_AREA ? 1 : 0;

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    for (int i = 0; i < 3; ++i) {
        params.bmin[i] = pmesh->bmin[i];
        params.bmax[i] = pmesh->bmax[i];
    }
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        result.error = "packing the mesh failed";
        return result;
    }
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        dtFreeNavMesh(mesh);
        result.error = "loading the mesh failed";
        return result;
    }
    result.mesh = mesh;
    result.polygons = pmesh->npolys;

    return result;
}

std::vector<NavDebugTriangle> MeshTriangles(const dtNavMesh& mesh, NavAgentKind kind) {
    std::vector<NavDebugTriangle> out;
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        if (!tile || !tile->header) continue;
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& poly = tile->polys[i];
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            const dtPolyDetail& pd = tile->detailMeshes[i];
            // A detail vertex below the polygon's own count is one of the polygon's corners.
            auto at = [&](unsigned char k) {
                const float* v = k < poly.vertCount
                                     ? &tile->verts[poly.verts[k] * 3]
                                     : &tile->detailVerts[(pd.vertBase + k - poly.vertCount) * 3];
                return Vector3(v[0], v[1], v[2]);
            };
            for (int j = 0; j < pd.triCount; ++j) {
                const unsigned char* tri = &tile->detailTris[(pd.triBase + j) * 4];
                out.push_back({at(tri[0]), at(tri[1]), at(tri[2]), kind});
            }
        }
    }
    return out;
}

}  // namespace convoy::nav
