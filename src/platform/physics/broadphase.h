#pragma once
// The physics world's broadphase: which collision objects are near enough to be looked at
// closely. Only physics_world.cpp includes it (it drags Bullet in).
//
// A scene has two kinds of objects. "Passive" ones are solids never pushed by a force: static
// colliders and kinematic bodies (walkers, civilians, platforms). Two passive solids never pair:
// nothing could happen between them. The rest, dynamic bodies and every trigger volume, are
// "active". Bullet's own tree broadphase files objects by whether they moved lately, so a crowd of
// kinematic walkers is searched against itself whenever one of them moves on; here the two
// kinds are kept apart, and a passive solid that moves searches only the active ones.
//
//   active tree   dynamic bodies and triggers riding on bodies (a bounding-volume tree, as
//                 Bullet's own)
//   static tree   static triggers
//   passive tree  static solids and large kinematic ones
//   passive grid  small kinematic solids, each in the one cell of a uniform grid (over x and z)
//                 that holds the centre of its box: moving costs nothing until it changes cell,
//                 where a tree would refile it at the cost of two walks through the tree; each
//                 cell keeps the list of static triggers its objects can reach, so a walker
//                 that moves on looks there instead of walking the static tree
//
// Every object has a "fat" box: its own box stretched by a margin and some way ahead in the
// direction it moves. Pairs are found and kept on fat boxes, so an object that stays inside its
// fat box costs one comparison a step; one that leaves it gets a new fat box and searches for
// new partners. Pairs whose fat boxes came apart are dropped a few steps later by a sweep over
// a part of the pair list each step; until then the near callback compares the two objects'
// own boxes and goes no further.
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/block_pool.h"

namespace convoy::phys {

class SplitBroadphase : public btBroadphaseInterface {
  public:
    // passiveGroup: the filter-group bit the physics world gives passive solids.
    explicit SplitBroadphase(int passiveGroup);
    ~SplitBroadphase() override;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                   int shapeType, void* userPtr, int collisionFilterGroup,
                                   int collisionFilterMask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                 btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0),
                 const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                  btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override { return pairs_.get(); }
    const btOverlappingPairCache* getOverlappingPairCache() const override { return pairs_.get(); }
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void printStats() override {}

    // The dispatcher's near callback: Bullet's, for pairs whose own boxes overlap.
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);

    // An object moved without turning: its box moves with it (what setAabb does, without
    // measuring the shape again).
    void Shift(btBroadphaseProxy* proxy, const btVector3& by);

    // What the next ray and box searches look for: objects on these layers, and triggers or
    // not (set by the physics world around each query; a search skips whole trees and cells
    // that hold nothing it wants). The layers of an object are asked of `layersOf` when it
    // joins.
    struct Wanted {
        uint32_t layers = ~0u;
        bool triggers = true;
    };
    Wanted wanted;
    uint32_t (*layersOf)(const btCollisionObject& o) = nullptr;

    // How far ahead of a moving object its fat box reaches, in half sizes of the object.
    float prediction = 3.0f;
    // Edge of a grid cell (m). Kinematic solids whose fat box fits in a cell live in the grid;
    // a walker at 5 m/s changes cell about every 80 steps.
    static constexpr float kCell = 8.0f;

    struct Proxy;
    struct Cell {
        int32_t x = 0, z = 0;
        std::vector<Proxy*> items;
        // The static triggers its items can reach (ones whose box comes within half a cell),
        // with their fat boxes, as of statics generation gen.
        struct Static {
            btDbvtVolume fat;
            Proxy* proxy;
        };
        std::vector<Static> statics;
        uint64_t gen = 0;
    };

  private:
    // Trees by index, then the grid.
    enum class Home : uint8_t { ActiveTree, StaticTree, PassiveTree, Grid };
    static constexpr int kTrees = 3;
    btDbvt& TreeOf(Home h) { return trees_[int(h)]; }
    const std::vector<Cell::Static>& StaticsNear(Cell& c);

    void Place(Proxy& p);
    void Unplace(Proxy& p);
    void Refile(Proxy& p, const btDbvtVolume& box, const btVector3& delta);
    void FindPairs(Proxy& p);
    void AddPair(Proxy& a, btBroadphaseProxy* b);
    Cell& CellAt(int32_t x, int32_t z);
    const Cell* FindCell(int32_t x, int32_t z) const;
    void Rebuild(btDbvt& tree);
    template <class F>
    void VisitGrid(const btDbvtVolume& box, const F& visit) const;

    BlockPool proxies_;
    int passiveGroup_;
    std::unique_ptr<btOverlappingPairCache> pairs_;
    btDbvt trees_[kTrees];
    int changes_[kTrees] = {};  // leaves filed or taken out of each tree since it was last built
    // Every layer a leaf of each tree (and an object of the grid) has been on since the tree
    // was last built.
    uint32_t treeLayers_[kTrees] = {};
    uint32_t gridLayers_ = 0;
    bool Wants(const Proxy& p) const;
    uint64_t staticGen_ = 1;  // bumped whenever a static trigger joins, moves or leaves
    std::unordered_map<uint64_t, uint32_t> cellIndex_;
    std::vector<Cell> cells_;
    size_t gridCount_ = 0;
    int nextId_ = 1;
    int sweepAt_ = 0;  // where the next sweep over the pair list starts
    btAlignedObjectArray<const btDbvtNode*> rayStack_;
};

}  // namespace convoy::phys
