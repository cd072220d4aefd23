#pragma once
#include <string>
#include <string_view>

namespace convoy {

// Named render and physics layers (0..31). Masks are bit sets of layers.
struct LayerMask {
    static int NameToLayer(std::string_view name);  // -1 when unknown
    static std::string LayerToName(int layer);
    static int GetMask(std::initializer_list<std::string_view> names);
    static constexpr int Everything = -1;
};

}  // namespace convoy
