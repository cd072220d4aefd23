// The physics world's broadphase: active and passive objects kept apart (see broadphase.h).
#include "platform/physics/broadphase.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/narrowphase.h"

namespace convoy::phys {

namespace {
// Counts every change of an object's box or sketch, in every world (it only ever grows): a
// measured pair remembers the count it was measured at, and while neither of its objects has
// changed since, the measurement stands.
uint64_t gChangeClock = 0;
static_assert(sizeof(void*) == sizeof(uint64_t), "a pair's spare word holds the clock");

constexpr float kMargin = 0.05f;      // every fat box is this much larger than the object's own
constexpr float kGridLimit = 1.0e8f;  // boxes further out than this stay out of the grid

int32_t CellCoord(float v) {
    return int32_t(std::floor(std::clamp(v, -kGridLimit, kGridLimit) / SplitBroadphase::kCell));
}

uint64_t CellKey(int32_t x, int32_t z) {
    return (uint64_t(uint32_t(x)) << 32) | uint32_t(z);
}

// Whether a fat box may live in the grid: no wider than a cell over x and z, and within reach.
bool FitsCell(const btDbvtVolume& fat) {
    const btVector3 lo = fat.Mins(), hi = fat.Maxs();
    return hi.x() - lo.x() <= SplitBroadphase::kCell && hi.z() - lo.z() <= SplitBroadphase::kCell &&
           std::fabs(lo.x()) < kGridLimit && std::fabs(lo.z()) < kGridLimit;
}
}  // namespace

// Bullet's part fills the first cache line; the object's box and its fat box, which every move
// looks at, fill the second.
struct alignas(64) SplitBroadphase::Proxy : btBroadphaseProxy {
    Proxy(const btVector3& mn, const btVector3& mx, void* user, int group, int mask)
        : btBroadphaseProxy(mn, mx, user, group, mask), box(btDbvtVolume::FromMM(mn, mx)) {}
    // The object's box. (Bullet's m_aabbMin and m_aabbMax are brought up to it when the object
    // is refiled; getAabb answers with this one.)
    btDbvtVolume box;
    btDbvtVolume fat;            // pairs are found and kept on this box
    btDbvtNode* leaf = nullptr;  // in a tree
    Home home = Home::ActiveTree;
    bool passive = false;
    bool kinematic = false;
    bool dynamic = false;   // a dynamic body
    bool still = false;     // a static object (moved only by hand)
    bool trigger = false;   // no contact response
    uint32_t layers = ~0u;  // the layers of its colliders
    ShapeSketch sketch;     // for measuring trigger pairs (not kept for dynamic bodies)
    uint64_t changed = 0;   // the change clock when its box or sketch last changed
    void* user = nullptr;   // the object's user pointer and index when it joined
    int userKind = 0;
    int32_t cx = 0, cz = 0;  // in the grid: its cell
    uint32_t cell = 0, slot = 0;
};

// Calls f with the proxy of every tree leaf a search reaches.
template <class F>
struct LeafVisitor : btDbvt::ICollide {
    explicit LeafVisitor(F fn) : f(fn) {}
    void Process(const btDbvtNode* n) override {
        f(*static_cast<SplitBroadphase::Proxy*>(n->data));
    }
    F f;
};

// Proxies come from blocks in the order objects join, so that the objects of a crowd, visited
// in that order every step, find their proxies side by side in memory.
SplitBroadphase::SplitBroadphase(int passiveGroup)
    : proxies_(sizeof(Proxy), alignof(Proxy)),
      passiveGroup_(passiveGroup),
      pairs_(std::make_unique<btHashedOverlappingPairCache>()) {}

// Proxies hold nothing that needs destroying; their blocks go with the pool.
SplitBroadphase::~SplitBroadphase() = default;

// ---- where an object lives ------------------------------------------------------------------

SplitBroadphase::Cell& SplitBroadphase::CellAt(int32_t x, int32_t z) {
    auto [it, fresh] = cellIndex_.try_emplace(CellKey(x, z), uint32_t(cells_.size()));
    if (fresh) {
        cells_.emplace_back();
        cells_.back().x = x;
        cells_.back().z = z;
    }
    return cells_[it->second];
}

const SplitBroadphase::Cell* SplitBroadphase::FindCell(int32_t x, int32_t z) const {
    auto it = cellIndex_.find(CellKey(x, z));
    return it == cellIndex_.end() ? nullptr : &cells_[it->second];
}

void SplitBroadphase::Place(Proxy& p) {
    if (!p.passive) {
        p.home = p.still ? Home::StaticTree : Home::ActiveTree;
        p.leaf = TreeOf(p.home).insert(p.fat, &p);
        ++changes_[int(p.home)];
        treeLayers_[int(p.home)] |= p.layers;
        if (p.still) ++staticGen_;
    } else if (p.kinematic && FitsCell(p.fat)) {
        p.home = Home::Grid;
        btVector3 c = p.fat.Center();
        p.cx = CellCoord(c.x());
        p.cz = CellCoord(c.z());
        Cell& cell = CellAt(p.cx, p.cz);
        p.cell = uint32_t(&cell - cells_.data());
        p.slot = uint32_t(cell.items.size());
        cell.items.push_back(&p);
        ++gridCount_;
        gridLayers_ |= p.layers;
    } else {
        p.home = Home::PassiveTree;
        p.leaf = TreeOf(p.home).insert(p.fat, &p);
        ++changes_[int(p.home)];
        treeLayers_[int(p.home)] |= p.layers;
    }
}

void SplitBroadphase::Unplace(Proxy& p) {
    if (p.home == Home::Grid) {
        auto& items = cells_[p.cell].items;
        Proxy* last = items.back();
        items[p.slot] = last;
        last->slot = p.slot;
        items.pop_back();
        --gridCount_;
    } else if (p.leaf) {
        TreeOf(p.home).remove(p.leaf);
        ++changes_[int(p.home)];
        if (p.home == Home::StaticTree) ++staticGen_;
        p.leaf = nullptr;
    }
}

// ---- finding pairs --------------------------------------------------------------------------

// An object that moves on finds again most of the partners it had: those pairs are looked up
// before the pair filter is asked (it visits both objects' records).
void SplitBroadphase::AddPair(Proxy& a, btBroadphaseProxy* b) {
    if (&a == b || pairs_->findPair(&a, b)) return;
    pairs_->addOverlappingPair(&a, b);
}

template <class F>
void SplitBroadphase::VisitGrid(const btDbvtVolume& box, const F& visit) const {
    if (gridCount_ == 0) return;
    // An object's box reaches at most half a cell beyond the cell that holds its centre.
    const float h = kCell * 0.5f;
    int64_t x0 = CellCoord(box.Mins().x() - h), x1 = CellCoord(box.Maxs().x() + h);
    int64_t z0 = CellCoord(box.Mins().z() - h), z1 = CellCoord(box.Maxs().z() + h);
    if ((x1 - x0 + 1) * (z1 - z0 + 1) > int64_t(cells_.size())) {
        for (const Cell& c : cells_)
            for (Proxy* q : c.items) visit(*q);
        return;
    }
    for (int64_t x = x0; x <= x1; ++x)
        for (int64_t z = z0; z <= z1; ++z)
            if (const Cell* c = FindCell(int32_t(x), int32_t(z)))
                for (Proxy* q : c->items) visit(*q);
}

void SplitBroadphase::FindPairs(Proxy& p) {
    LeafVisitor collect([&](Proxy& q) { AddPair(p, &q); });
    auto search = [&](Home h) { TreeOf(h).collideTV(TreeOf(h).m_root, p.fat, collect); };
    search(Home::ActiveTree);
    // Passive solids never pair with each other; a small kinematic one looks up the static
    // triggers near its cell, where a tree would be walked.
    if (p.home == Home::Grid) {
        for (const Cell::Static& q : StaticsNear(cells_[p.cell]))
            if (Intersect(q.fat, p.fat)) AddPair(p, q.proxy);
        return;
    }
    if (!p.still) search(Home::StaticTree);  // two static objects never pair
    if (p.passive) return;
    search(Home::PassiveTree);
    VisitGrid(p.fat, [&](Proxy& q) {
        if (Intersect(q.fat, p.fat)) AddPair(p, &q);
    });
}

const std::vector<SplitBroadphase::Cell::Static>& SplitBroadphase::StaticsNear(Cell& c) {
    if (c.gen == staticGen_) return c.statics;
    c.gen = staticGen_;
    c.statics.clear();
    LeafVisitor collect([&](Proxy& q) { c.statics.push_back({q.fat, &q}); });
    const float h = kCell * 0.5f, far = 1e30f;
    const btDbvtVolume reach = btDbvtVolume::FromMM(
        btVector3(float(c.x) * kCell - h, -far, float(c.z) * kCell - h),
        btVector3(float(c.x + 1) * kCell + h, far, float(c.z + 1) * kCell + h));
    btDbvt& statics = TreeOf(Home::StaticTree);
    statics.collideTV(statics.m_root, reach, collect);
    return c.statics;
}

// ---- the interface --------------------------------------------------------------------------

btBroadphaseProxy* SplitBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                int /*shapeType*/, void* userPtr, int group,
                                                int mask, btDispatcher* /*dispatcher*/) {
    auto* p = new (proxies_.Alloc()) Proxy(aabbMin, aabbMax, userPtr, group, mask);
    p->m_uniqueId = nextId_++;
    p->passive = (group & passiveGroup_) != 0;
    auto* obj = static_cast<const btCollisionObject*>(userPtr);
    p->kinematic = obj && obj->isKinematicObject();
    p->dynamic = obj && !obj->isStaticOrKinematicObject();
    // (Bullet objects start out static: the kinematic flag is added to it, not put in its place.)
    p->still = obj && obj->isStaticObject() && !obj->isKinematicObject();
    p->trigger = obj && !obj->hasContactResponse();
    if (obj && !p->dynamic) p->sketch = SketchOf(*obj);
    if (obj) {
        p->user = obj->getUserPointer();
        p->userKind = obj->getUserIndex();
        if (layersOf) p->layers = layersOf(*obj);
    }
    p->fat = btDbvtVolume::FromMM(aabbMin, aabbMax);
    p->changed = ++gChangeClock;
    Place(*p);
    FindPairs(*p);
    return p;
}

void SplitBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    auto* p = static_cast<Proxy*>(proxy);
    Unplace(*p);
    pairs_->removeOverlappingPairsContainingProxy(p, dispatcher);
    p->~Proxy();
    proxies_.Free(p);
}

void SplitBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin,
                              const btVector3& aabbMax, btDispatcher* /*dispatcher*/) {
    auto& p = *static_cast<Proxy*>(proxy);
    // Measured again: it may have turned (a moved object that did not turn takes Shift).
    if (p.sketch.kind != ShapeSketch::Other && p.sketch.kind != ShapeSketch::Sphere)
        p.sketch = SketchOf(*static_cast<const btCollisionObject*>(p.m_clientObject));
    const btVector3 delta = aabbMin - p.box.Mins();
    p.box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    p.changed = ++gChangeClock;
    if (!p.fat.Contain(p.box)) Refile(p, p.box, delta);  // usually it is still inside its fat box
}

void SplitBroadphase::Shift(btBroadphaseProxy* proxy, const btVector3& by) {
    auto& p = *static_cast<Proxy*>(proxy);
    p.box = btDbvtVolume::FromMM(p.box.Mins() + by, p.box.Maxs() + by);
    p.changed = ++gChangeClock;
    if (!p.fat.Contain(p.box)) Refile(p, p.box, by);
}

void SplitBroadphase::Refile(Proxy& p, const btDbvtVolume& box, const btVector3& delta) {
    const btVector3 aabbMin = box.Mins(), aabbMax = box.Maxs();
    p.m_aabbMin = aabbMin;
    p.m_aabbMax = aabbMax;
    btDbvtVolume fat = box;
    fat.Expand(btVector3(kMargin, kMargin, kMargin));
    if (Intersect(p.fat, box)) {
        // Moving on: stretch the box ahead, along the axes it moves on. (One that jumped far
        // away gets no stretch: it may not move on in that direction.)
        btVector3 ahead = (aabbMax - aabbMin) * (0.5f * prediction);
        for (int i = 0; i < 3; ++i) {
            if (std::fabs(delta[i]) < 1e-6f)
                ahead[i] = 0;
            else if (delta[i] < 0)
                ahead[i] = -ahead[i];
        }
        fat.SignedExpand(ahead);
    }
    if (p.home == Home::Grid) {
        btVector3 c = fat.Center();
        if (FitsCell(fat) && CellCoord(c.x()) == p.cx && CellCoord(c.z()) == p.cz) {
            p.fat = fat;  // same cell: nothing to move
        } else {
            Unplace(p);
            p.fat = fat;
            Place(p);
        }
    } else if (p.home == Home::PassiveTree && p.kinematic) {
        Unplace(p);  // may fit in the grid now
        p.fat = fat;
        Place(p);
    } else {
        p.fat = fat;
        TreeOf(p.home).update(p.leaf, fat);
        if (p.home == Home::StaticTree) ++staticGen_;
    }
    FindPairs(p);
}

// Files a tree's objects again in a shuffled order (fixed, so runs repeat): filed in a random
// order a tree comes out about as deep as a balanced one, where filing a row of volumes in
// order makes a chain of them.
void SplitBroadphase::Rebuild(btDbvt& tree) {
    std::vector<Proxy*> items;
    items.reserve(size_t(tree.m_leaves));
    LeafVisitor gather([&](Proxy& q) { items.push_back(&q); });
    if (tree.m_root) btDbvt::enumLeaves(tree.m_root, gather);
    // Visited in the tree's order, which only depends on what was filed and in which order.
    uint32_t seed = 0x9e3779b9u;
    for (size_t i = items.size(); i > 1; --i) {
        seed = seed * 1664525u + 1013904223u;
        std::swap(items[i - 1], items[(seed >> 8) % i]);
    }
    tree.clear();
    tree.m_leaves = 0;  // clear() leaves the count as it was
    uint32_t& layers = treeLayers_[&tree - trees_];
    layers = 0;
    for (Proxy* p : items) {
        p->leaf = tree.insert(p->fat, p);
        layers |= p->layers;
    }
}

void SplitBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin,
                              btVector3& aabbMax) const {
    const auto& p = *static_cast<const Proxy*>(proxy);
    aabbMin = p.box.Mins();
    aabbMax = p.box.Maxs();
}

void SplitBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // A tree grown by insertion can be very lopsided (a scene's grid of volumes filed in order
    // makes a tree fifty deep); after many insertions and removals it is built again, and gets
    // better a little every step in between.
    for (int t = 0; t < kTrees; ++t) {
        btDbvt& tree = trees_[t];
        int& changes = changes_[t];
        if (changes > 16 && changes * 8 > tree.m_leaves) {
            Rebuild(tree);
            changes = 0;
        } else {
            tree.optimizeIncremental(1 + tree.m_leaves / 100);
        }
    }

    // Drop pairs whose fat boxes came apart, a quarter of the list a step.
    btBroadphasePairArray& list = pairs_->getOverlappingPairArray();
    int n = list.size();
    if (n == 0) return;
    int budget = std::min(n, std::max(64, n / 4));
    int i = sweepAt_ < n ? sweepAt_ : 0;
    for (int k = 0; k < budget && list.size() > 0; ++k) {
        if (i >= list.size()) i = 0;
        btBroadphasePair& pair = list[i];
        auto* a = static_cast<Proxy*>(pair.m_pProxy0);
        auto* b = static_cast<Proxy*>(pair.m_pProxy1);
        if (Intersect(a->fat, b->fat))
            ++i;
        else
            pairs_->removeOverlappingPair(a, b, dispatcher);  // the last pair takes its place
    }
    sweepAt_ = i;
}

void SplitBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    bool any = false;
    btDbvtVolume all;
    auto add = [&](const btDbvtVolume& v) {
        if (!any)
            all = v;
        else
            Merge(all, v, all);
        any = true;
    };
    for (const btDbvt& tree : trees_)
        if (tree.m_root) add(tree.m_root->volume);
    for (const Cell& c : cells_)
        for (const Proxy* p : c.items) add(p->fat);
    aabbMin = any ? all.Mins() : btVector3(0, 0, 0);
    aabbMax = any ? all.Maxs() : btVector3(0, 0, 0);
}

// ---- the narrowphase ------------------------------------------------------------------------

namespace {
void DropAlgorithm(btBroadphasePair& pair, btCollisionDispatcher& dispatcher) {
    if (!pair.m_algorithm) return;
    pair.m_algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
    pair.m_algorithm = nullptr;
}
}  // namespace

void SplitBroadphase::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                   const btDispatcherInfo& info) {
    // A pair filed on its fat boxes whose own boxes are apart cannot touch. When no solver
    // works on it (a trigger, or no dynamic body), Bullet's narrowphase is spared and the
    // pair's algorithm goes, with its contact manifold: the step's reports then visit only the
    // manifolds of pairs that are close. (Pairs with a dynamic body keep Bullet's points ahead
    // of contact, which hold a fast body back.)
    const auto& a = *static_cast<const Proxy*>(pair.m_pProxy0);
    const auto& b = *static_cast<const Proxy*>(pair.m_pProxy1);
    if ((a.trigger || b.trigger || (!a.dynamic && !b.dynamic)) && !Intersect(a.box, b.box)) {
        DropAlgorithm(pair, dispatcher);
        return;
    }
    // A trigger and something that holds still through the step, both of simple shapes: no
    // manifold, a measurement (see narrowphase.h).
    if ((a.trigger || b.trigger) && !a.dynamic && !b.dynamic) {
        auto& pairs = static_cast<PairDispatcher&>(dispatcher);
        // The pair keeps its last measurement (the change clock then, and whether they
        // touched) in Bullet's spare word: frozen walkers at a path node cost a comparison.
        const uint64_t memo = reinterpret_cast<uintptr_t>(pair.m_internalInfo1);
        Overlap o;
        if (memo != 0 && std::max(a.changed, b.changed) <= (memo >> 1)) {
            o = (memo & 1) ? Overlap::Touching : Overlap::Apart;
        } else {
            o = MeasureOverlap(a.sketch, a.box.Center(), b.sketch, b.box.Center(),
                               pairs.touchDistance);
            if (o != Overlap::Unknown)
                pair.m_internalInfo1 = reinterpret_cast<void*>(
                    uintptr_t((gChangeClock << 1) | (o == Overlap::Touching ? 1u : 0u)));
        }
        if (o != Overlap::Unknown) {
            DropAlgorithm(pair, dispatcher);
            if (o == Overlap::Touching)
                pairs.triggerTouches.push_back(
                    {static_cast<const btCollisionObject*>(a.m_clientObject),
                     static_cast<const btCollisionObject*>(b.m_clientObject), a.user, b.user,
                     a.userKind, b.userKind});
            return;
        }
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// ---- queries --------------------------------------------------------------------------------

bool SplitBroadphase::Wants(const Proxy& p) const {
    return (p.layers & wanted.layers) != 0 && (wanted.triggers || !p.trigger);
}

// Static triggers live in their own tree: a search that wants no triggers leaves it alone, as
// it does any tree or the grid where nothing is on the layers it looks for.
void SplitBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                               btBroadphaseAabbCallback& callback) {
    LeafVisitor tester([&](Proxy& q) {
        if (Wants(q)) callback.process(&q);
    });
    const btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    for (int t = 0; t < kTrees; ++t) {
        if (!(treeLayers_[t] & wanted.layers)) continue;
        if (t == int(Home::StaticTree) && !wanted.triggers) continue;
        trees_[t].collideTV(trees_[t].m_root, box, tester);
    }
    if (!(gridLayers_ & wanted.layers)) return;
    VisitGrid(box, [&](Proxy& q) {
        if (Intersect(q.fat, box) && Wants(q)) callback.process(&q);
    });
}

void SplitBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                              btBroadphaseRayCallback& cb, const btVector3& aabbMin,
                              const btVector3& aabbMax) {
    LeafVisitor tester([&](Proxy& q) {
        if (Wants(q)) cb.process(&q);
    });
    for (int t = 0; t < kTrees; ++t) {
        if (!(treeLayers_[t] & wanted.layers)) continue;
        if (t == int(Home::StaticTree) && !wanted.triggers) continue;
        btDbvt& tree = trees_[t];
        tree.rayTestInternal(tree.m_root, rayFrom, rayTo, cb.m_rayDirectionInverse, cb.m_signs,
                             cb.m_lambda_max, aabbMin, aabbMax, rayStack_, tester);
    }
    if (gridCount_ == 0 || !(gridLayers_ & wanted.layers)) return;

    auto hit = [&](Proxy& q) {
        if (!Wants(q)) return;
        btVector3 bounds[2] = {q.fat.Mins() - aabbMax, q.fat.Maxs() - aabbMin};
        btScalar tmin = 1;
        if (btRayAabb2(rayFrom, cb.m_rayDirectionInverse, cb.m_signs, bounds, tmin, 0,
                       cb.m_lambda_max))
            cb.process(&q);
    };
    // The cells whose objects the (widened) ray can reach, a slab of cells along its main axis
    // at a time; when the grid holds fewer cells than that, all of them.
    const float pad = kCell * 0.5f + std::max({std::fabs(aabbMin.x()), std::fabs(aabbMax.x()),
                                               std::fabs(aabbMin.z()), std::fabs(aabbMax.z())});
    const btVector3 d = rayTo - rayFrom;
    const int major = std::fabs(d.x()) >= std::fabs(d.z()) ? 0 : 2, minor = 2 - major;
    const float m0 = std::min(rayFrom[major], rayTo[major]),
                m1 = std::max(rayFrom[major], rayTo[major]);
    const int64_t s0 = CellCoord(m0 - pad), s1 = CellCoord(m1 + pad);
    const float lenMinor = std::fabs(d[minor]) + 2 * pad;
    const int64_t estimate =
        (s1 - s0 + 1) * (int64_t(lenMinor / kCell) / std::max<int64_t>(1, s1 - s0 + 1) + 3);
    if (estimate > int64_t(cells_.size())) {
        for (Cell& c : cells_)
            for (Proxy* q : c.items) hit(*q);
        return;
    }
    auto minorAt = [&](float m) {
        if (std::fabs(d[major]) < 1e-9f) return rayFrom[minor];
        return rayFrom[minor] + (m - rayFrom[major]) * (d[minor] / d[major]);
    };
    for (int64_t s = s0; s <= s1; ++s) {
        float a = std::max(m0, float(s) * kCell - pad),
              b = std::min(m1, float(s + 1) * kCell + pad);
        if (a > b) continue;
        float na = minorAt(a), nb = minorAt(b);
        int64_t t0 = CellCoord(std::min(na, nb) - pad), t1 = CellCoord(std::max(na, nb) + pad);
        for (int64_t t = t0; t <= t1; ++t) {
            int32_t x = int32_t(major == 0 ? s : t), z = int32_t(major == 0 ? t : s);
            if (const Cell* c = FindCell(x, z))
                for (Proxy* q : c->items) hit(*q);
        }
    }
}

}  // namespace convoy::phys
