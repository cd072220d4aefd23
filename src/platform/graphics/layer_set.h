#pragma once
// A set of layers as a scene file writes it: a number (bit mask, -1 for every layer), a list of
// layer names (["Default", "Road"]), or every layer except some ({"except": ["Radar"]}).
#include "platform/core/field_types.h"
#include "platform/core/layers.h"

namespace convoy {

struct LayerSet {
    int bits = LayerMask::Everything;
    constexpr LayerSet() = default;
    constexpr explicit LayerSet(int b) : bits(b) {}
    bool Contains(int layer) const {
        return layer >= 0 && layer < 32 && (bits & (1 << layer)) != 0;
    }
    bool operator==(const LayerSet&) const = default;
};

namespace codec {
bool ReadLayerSet(const Data& d, LayerSet& out, ReadContext& ctx);
}

template <>
struct FieldCodec<LayerSet> {
    static std::string Name() { return "layers"; }
    static bool Read(const Data& d, LayerSet& out, ReadContext& c) {
        return codec::ReadLayerSet(d, out, c);
    }
    static void Copy(const LayerSet& s, LayerSet& d, const Remap&) { d = s; }
    static Data Write(const LayerSet& v) { return Data(v.bits); }
};

}  // namespace convoy
